#pragma once

#include <optional>
#include <string>
#include <string_view>

// An http or https address taken apart as a connection needs it. Used by a transport that
// follows redirects itself.
struct WebAddress {
    bool secure = false;  // https
    std::string host;     // without brackets around an IPv6 literal, without user information
    int port = 0;         // the scheme's port when the address names none
    std::string target;   // path and query as sent in the request line; "/" when empty
};

// The parts of an escaped http:// or https:// address; nullopt for any other address, an empty
// host or a port that is no number from 1 to 65535. The fragment is dropped.
std::optional<WebAddress> SplitWebAddress(std::string_view url);

// Whether two addresses reach the same scheme, host and port (letter case ignored in the host).
bool SameOrigin(const WebAddress& a, const WebAddress& b);
