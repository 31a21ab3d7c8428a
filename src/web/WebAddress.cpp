/*
 * Splits an http or https address into the host, port and target that a connection needs. The
 * scheme sets security and the default port, and the fragment is cut off. The authority goes to
 * SplitHostAndPort, and the rest becomes the target.
 */
#include "web/WebAddress.h"

#include <charconv>

#include "web/AsciiCase.h"

namespace {

// The port after "host:", or 0 when it is no number from 1 to 65535.
int ParsePort(std::string_view digits) {
    int port = 0;
    // from_chars takes no "+" and nothing after the digits; "-1" parses but then fails the range
    // check.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc() || end != digits.data() + digits.size()) return 0;
    return port >= 1 && port <= 65535 ? port : 0;
}

bool SplitHostAndPort(std::string_view authority, WebAddress& address) {
    // User information ends at the last "@", so "u@x@host" leaves "host".
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    std::string_view port;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(1, close - 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) return false;
        if (!rest.empty()) port = rest.substr(1);
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) return false;
    address.host = std::string(host);
    // An empty port, as in "host:", keeps the scheme's port.
    if (!port.empty()) address.port = ParsePort(port);
    return address.port != 0;
}

}  // namespace

std::optional<WebAddress> SplitWebAddress(std::string_view url) {
    WebAddress address;
    if (StartsWithIgnoringAsciiCase(url, "https://")) {
        address.secure = true;
        address.port = 443;
        url.remove_prefix(8);
    } else if (StartsWithIgnoringAsciiCase(url, "http://")) {
        address.port = 80;
        url.remove_prefix(7);
    } else {
        return std::nullopt;
    }
    url = url.substr(0, url.find('#'));
    const std::size_t targetStart = url.find_first_of("/?");
    if (!SplitHostAndPort(url.substr(0, targetStart), address)) return std::nullopt;
    address.target = targetStart == std::string_view::npos ? "/" : url.substr(targetStart);
    if (address.target.starts_with('?')) address.target.insert(0, "/");
    return address;
}

bool SameOrigin(const WebAddress& a, const WebAddress& b) {
    return a.secure == b.secure && a.port == b.port && EqualIgnoringAsciiCase(a.host, b.host);
}
