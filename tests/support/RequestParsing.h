#pragma once

#include <optional>
#include <string>

#include "support/LoopbackServer.h"

namespace loopback {

struct RawRequest {
    RecordedRequest record;
    std::string bytes;  // exactly as received
};

// Takes one whole request (head and Content-Length body) off the front of buffer; nullopt
// while it is still incomplete.
std::optional<RawRequest> TakeRequest(std::string& buffer);

// The request as a proxy passes it on: origin-form target, no Proxy-* headers.
std::string OriginFormRequest(const RecordedRequest& request);

// The port of the server an absolute-form target or a CONNECT authority names, when that
// server is on this machine's loopback address; nullopt otherwise.
std::optional<int> LoopbackTargetPort(const RecordedRequest& request);

}  // namespace loopback
