#include "web/WebAddress.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "web/AsciiCase.h"

namespace {

// "scheme:" made of a letter and then letters, digits, "+", "-" or ".".
bool HasScheme(std::string_view reference) {
    const std::size_t colon = reference.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string_view scheme = reference.substr(0, colon);
    return std::isalpha(static_cast<unsigned char>(scheme[0])) &&
           std::ranges::all_of(scheme, [](unsigned char c) {
               return std::isalnum(c) || c == '+' || c == '-' || c == '.';
           });
}

// The port after "host:", or 0 when it is no number from 1 to 65535.
int ParsePort(std::string_view digits) {
    int port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc() || end != digits.data() + digits.size()) return 0;
    return port >= 1 && port <= 65535 ? port : 0;
}

bool SplitHostAndPort(std::string_view authority, WebAddress& address) {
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
    if (!port.empty()) address.port = ParsePort(port);
    return address.port != 0;
}

// The scheme and authority of an address with "://": "https://host:1".
std::string_view OriginOf(std::string_view url) {
    const std::size_t start = url.find("://");
    if (start == std::string_view::npos) return url;
    const std::size_t end = url.find_first_of("/?#", start + 3);
    return url.substr(0, end);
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

std::string ResolveLocation(std::string_view base, std::string_view location) {
    if (HasScheme(location)) return std::string(location);
    const std::string_view origin = OriginOf(base);
    if (location.starts_with("//")) {
        return std::string(base.substr(0, base.find(':') + 1)) + std::string(location);
    }
    if (location.starts_with('/')) return std::string(origin) + std::string(location);
    const std::string_view path =
        base.substr(origin.size(), base.find_first_of("?#", origin.size()) - origin.size());
    if (location.empty() || location.starts_with('#')) {
        return std::string(base.substr(0, base.find('#'))) + std::string(location);
    }
    if (location.starts_with('?'))
        return std::string(origin) + std::string(path) + std::string(location);
    const std::size_t folderEnd = path.rfind('/');
    const std::string_view folder =
        folderEnd == std::string_view::npos ? "/" : path.substr(0, folderEnd + 1);
    return std::string(origin) + std::string(folder) + std::string(location);
}
