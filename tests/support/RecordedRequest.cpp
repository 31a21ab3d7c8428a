/*
 * Looks up a recorded request's headers by name, ignoring letter case, and lists every header name
 * in arrival order, repeated names included.
 */
#include <strings.h>

#include "support/LoopbackServer.h"

namespace loopback {

const std::string* RecordedRequest::Find(std::string_view name) const {
    for (const HeaderField& header : headers) {
        // Lengths are compared first, so a shorter name that is a prefix never matches.
        if (header.name.size() == name.size() &&
            strncasecmp(header.name.data(), name.data(), name.size()) == 0) {
            return &header.value;
        }
    }
    return nullptr;
}

std::vector<std::string> RecordedRequest::HeaderNames() const {
    std::vector<std::string> names;
    for (const HeaderField& header : headers) names.push_back(header.name);
    return names;
}

}  // namespace loopback
