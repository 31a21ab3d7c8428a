#include "web/PageCharset.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "text/GbkConversion.h"
#include "text/Primitives.h"
#include "text/Utf8.h"
#include "web/AsciiCase.h"

namespace {

constexpr std::size_t kMetaScanBytes = 1024;

// Position of needle in text with ASCII letter case ignored, from `from`; npos when absent.
std::size_t FindIgnoringCase(std::string_view text, std::string_view needle, std::size_t from) {
    if (needle.size() > text.size()) return std::string_view::npos;
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        if (EqualIgnoringAsciiCase(text.substr(i, needle.size()), needle)) return i;
    }
    return std::string_view::npos;
}

bool IsLabelCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return std::isalnum(byte) || c == '-' || c == '_' || c == ':' || c == '.';
}

// The label after the first "charset" followed by "=" in text: spaces and one quote skipped.
std::optional<std::string_view> CharsetLabel(std::string_view text) {
    for (std::size_t at = FindIgnoringCase(text, "charset", 0); at != std::string_view::npos;
         at = FindIgnoringCase(text, "charset", at + 1)) {
        std::string_view rest = text.substr(at + 7);
        const auto skipSpaces = [&rest] {
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
                rest.remove_prefix(1);
            }
        };
        skipSpaces();
        if (!rest.starts_with('=')) continue;
        rest.remove_prefix(1);
        skipSpaces();
        if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) rest.remove_prefix(1);
        const auto end = std::find_if_not(rest.begin(), rest.end(), IsLabelCharacter);
        return rest.substr(0, static_cast<std::size_t>(end - rest.begin()));
    }
    return std::nullopt;
}

// The charset label of the Content-Type header line, if it names one.
std::optional<std::string_view> HeaderLabel(std::string_view headers) {
    std::optional<std::string_view> label;
    while (!headers.empty()) {
        const std::size_t end = std::min(headers.find("\r\n"), headers.size());
        const std::string_view line = headers.substr(0, end);
        headers.remove_prefix(std::min(end + 2, headers.size()));
        if (!StartsWithIgnoringAsciiCase(line, "Content-Type:")) continue;
        label = CharsetLabel(line.substr(13));
    }
    return label;
}

// The charset label of the first <meta> tag within the page's first bytes that names one.
std::optional<std::string_view> MetaLabel(std::string_view page) {
    page = page.substr(0, std::min(page.size(), kMetaScanBytes));
    for (std::size_t at = FindIgnoringCase(page, "<meta", 0); at != std::string_view::npos;
         at = FindIgnoringCase(page, "<meta", at + 5)) {
        const std::size_t close = page.find('>', at);
        if (close == std::string_view::npos) return std::nullopt;
        if (auto label = CharsetLabel(page.substr(at, close - at))) return label;
    }
    return std::nullopt;
}

PageCharset CharsetOfLabel(std::string_view label) {
    return EqualIgnoringAsciiCase(label, "utf-8") || EqualIgnoringAsciiCase(label, "utf8")
               ? PageCharset::Utf8
               : PageCharset::Gbk;
}

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// True when the page holds bytes beyond ASCII and all of them form well-formed UTF-8: GBK text of
// any length almost never does, so such an unlabelled page is UTF-8.
bool LooksLikeUtf8(std::string_view page) {
    bool beyondAscii = false;
    while (!page.empty()) {
        if (static_cast<unsigned char>(page.front()) < 0x80) {
            page.remove_prefix(1);
            continue;
        }
        const Utf8Character character = ReadUtf8Character(page);
        if (!character.decoded) return false;
        beyondAscii = true;
        page.remove_prefix(character.length);
    }
    return beyondAscii;
}

}  // namespace

PageCharset FindPageCharset(const Text& responseHeaders, const Text& page) {
    // A byte-order mark outranks every label, as in a browser.
    if (page.View().starts_with(kUtf8ByteOrderMark)) return PageCharset::Utf8;
    if (const auto label = HeaderLabel(responseHeaders.View())) return CharsetOfLabel(*label);
    if (const auto label = MetaLabel(page.View())) return CharsetOfLabel(*label);
    return LooksLikeUtf8(page.View()) ? PageCharset::Utf8 : PageCharset::Gbk;
}

std::string ReadPageAsUtf8(const Bytes& body, const Text& responseHeaders) {
    const Text page = ToText(body);
    if (FindPageCharset(responseHeaders, page) == PageCharset::Gbk) return GbkToUtf8(page);
    std::string_view utf8 = page.View();
    if (utf8.starts_with(kUtf8ByteOrderMark)) utf8.remove_prefix(kUtf8ByteOrderMark.size());
    return std::string(utf8);
}
