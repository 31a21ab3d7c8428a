// EscapeAddress of fuzzed chapter links (GBK bytes), beside a plain byte-by-byte reference:
// - the result equals the reference, which cuts the address at the first "?" and "#" after the
//   host and escapes each part with the WHATWG percent-encode sets (path and fragment decoded
//   from GBK to UTF-8 first, the query's GBK bytes as they are);
// - the scheme and host part is unchanged, and everything after it lies in 0x21-0x7E;
// - escaping is idempotent: the result escaped again is the result.
// Input: the address, up to its first NUL byte (a Text holds none).
// The same input, cut at its first line feed into a base and a reference (without one, the
// reference against a fixed base), is resolved as a link: the result equals a plain reading of
// the standard's resolution (ReferenceOracle.cpp), and a resolved link is an http or https
// address without a fragment.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ReferenceOracle.h"
#include "common/Check.h"
#include "text/GbkConversion.h"
#include "web/AddressEscaping.h"
#include "web/AsciiCase.h"
#include "web/ReferenceResolution.h"

namespace {

// The WHATWG percent-encode sets, each built from the one before as they are defined.
bool InC0ControlSet(unsigned char c) {
    return c <= 0x1F || c > 0x7E;
}

bool InFragmentSet(unsigned char c) {
    return InC0ControlSet(c) || c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
}

bool InQuerySet(unsigned char c) {
    return InC0ControlSet(c) || c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
}

bool InSpecialQuerySet(unsigned char c) {
    return InQuerySet(c) || c == '\'';
}

bool InPathSet(unsigned char c) {
    return InQuerySet(c) || c == '?' || c == '`' || c == '{' || c == '}' || c == '^';
}

std::string Escaped(std::string_view bytes, bool (*inSet)(unsigned char)) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (!inSet(byte)) {
            out += c;
            continue;
        }
        const char hex[] = "0123456789ABCDEF";
        out += '%';
        out += hex[byte / 16];
        out += hex[byte % 16];
    }
    return out;
}

// Where the path starts (the first "/", "?" or "#" after "://"), or npos when the address has
// no scheme or nothing after its host.
std::size_t PathStart(std::string_view address) {
    const std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos) return std::string_view::npos;
    for (std::size_t i = scheme + 3; i < address.size(); ++i) {
        if (address[i] == '/' || address[i] == '?' || address[i] == '#') return i;
    }
    return std::string_view::npos;
}

std::string Reference(std::string_view address) {
    const std::size_t pathStart = PathStart(address);
    if (pathStart == std::string_view::npos) return std::string(address);
    std::string path, query, fragment;
    std::string* part = &path;
    for (std::size_t i = pathStart; i < address.size(); ++i) {
        if (address[i] == '?' && part == &path) part = &query;
        if (address[i] == '#' && part != &fragment) part = &fragment;
        *part += address[i];
    }
    return std::string(address.substr(0, pathStart)) + Escaped(GbkToUtf8(Text(path)), InPathSet) +
           Escaped(query, InSpecialQuerySet) + Escaped(GbkToUtf8(Text(fragment)), InFragmentSet);
}

bool AllPrintable(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x21 || byte > 0x7E) return false;
    }
    return true;
}

void CheckResolution(std::string_view input) {
    std::string_view base = "http://a/b/c/d;p?q";
    std::string_view reference = input;
    if (const std::size_t cut = input.find('\n'); cut != std::string_view::npos) {
        base = input.substr(0, cut);
        reference = input.substr(cut + 1);
    }
    fuzz::CheckSame("ResolveReference", ResolveReference(base, reference),
                    OracleResolve(base, reference));
    if (const std::optional<std::string> link = ResolveLink(base, reference)) {
        FUZZ_CHECK(StartsWithIgnoringAsciiCase(*link, "http://") ||
                   StartsWithIgnoringAsciiCase(*link, "https://"));
        FUZZ_CHECK(link->find('#') == std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Text input(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string_view address = input.View();
    const Text escaped = EscapeAddress(input);
    const std::string_view result = escaped.View();

    fuzz::CheckSame("EscapeAddress", result, Reference(address));
    const std::size_t pathStart = PathStart(address);
    if (pathStart == std::string_view::npos) {
        fuzz::CheckSame("EscapeAddress of an address without a path", result, address);
    } else {
        fuzz::CheckSame("scheme and host", result.substr(0, pathStart),
                        address.substr(0, pathStart));
        FUZZ_CHECK(AllPrintable(result.substr(pathStart)));
    }
    fuzz::CheckSame("EscapeAddress of its own result", EscapeAddress(escaped).View(), result);
    CheckResolution(address);
    return 0;
}
