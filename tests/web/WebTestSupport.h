#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/LoopbackServer.h"
#include "text/Text.h"

// Shared pieces of the web tests.
namespace web_test {

inline std::string AsString(const Bytes& bytes) {
    return bytes.Str();
}

inline loopback::Reply TextReply(std::string body, int status = 200) {
    loopback::Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// The request's headers after Host, which HTTP itself needs.
inline std::vector<loopback::HeaderField> HeadersAfterHost(
    const loopback::RecordedRequest& request) {
    std::vector<loopback::HeaderField> headers = request.headers;
    if (!headers.empty() && headers.front().name == "Host") headers.erase(headers.begin());
    return headers;
}

}  // namespace web_test
