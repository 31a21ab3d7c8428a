#include "web/AddressEscaping.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "text/GbkConversion.h"

namespace {

enum class AddressPart {
    Path,      // up to "?" or "#"
    Query,     // from "?" up to "#"
    Fragment,  // from "#"
};

// The printable ASCII characters each part escapes (WHATWG path, special-query and fragment
// percent-encode sets); "?" and "#" cannot occur inside the part they end.
std::string_view EscapedCharacters(AddressPart part) {
    switch (part) {
        case AddressPart::Path:
            return " \"<>`{}^";
        case AddressPart::Query:
            return " \"'<>";
        case AddressPart::Fragment:
            return " \"<>`";
    }
    return {};
}

bool NeedsEscape(unsigned char byte, AddressPart part) {
    return byte < 0x20 || byte > 0x7E ||
           EscapedCharacters(part).find(static_cast<char>(byte)) != std::string_view::npos;
}

bool AnyNeedsEscape(std::string_view bytes, AddressPart part) {
    return std::any_of(bytes.begin(), bytes.end(), [part](char byte) {
        return NeedsEscape(static_cast<unsigned char>(byte), part);
    });
}

void AppendEscaped(std::string& out, std::string_view bytes, AddressPart part) {
    constexpr char kHexDigits[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (NeedsEscape(byte, part)) {
            out += '%';
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0x0F];
        } else {
            out += c;
        }
    }
}

// Path and fragment are sent as UTF-8; an ASCII-only part is its own UTF-8.
void AppendAsUtf8Escaped(std::string& out, std::string_view gbk, AddressPart part) {
    if (!AnyNeedsEscape(gbk, part)) {
        out += gbk;
        return;
    }
    AppendEscaped(out, GbkToUtf8(Text(gbk)), part);
}

}  // namespace

Text EscapeAddress(const Text& url) {
    const std::string_view text = url.View();
    const std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos) return url;
    // "/", "?" and "#" are below 0x40, so never the second byte of a GBK character.
    const std::size_t pathStart = text.find_first_of("/?#", schemeEnd + 3);
    if (pathStart == std::string_view::npos) return url;
    const std::size_t fragmentStart = std::min(text.find('#', pathStart), text.size());
    const std::size_t queryStart = std::min(text.find('?', pathStart), fragmentStart);

    const std::string_view path = text.substr(pathStart, queryStart - pathStart);
    const std::string_view query = text.substr(queryStart, fragmentStart - queryStart);
    const std::string_view fragment = text.substr(fragmentStart);
    if (!AnyNeedsEscape(path, AddressPart::Path) && !AnyNeedsEscape(query, AddressPart::Query) &&
        !AnyNeedsEscape(fragment, AddressPart::Fragment)) {
        return url;
    }
    std::string out(text.substr(0, pathStart));
    AppendAsUtf8Escaped(out, path, AddressPart::Path);
    AppendEscaped(out, query, AddressPart::Query);
    AppendAsUtf8Escaped(out, fragment, AddressPart::Fragment);
    return Text(std::move(out));
}
