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

// The request's headers after Host, which HTTP itself needs, and without the HTTP stack's own
// "Connection: Keep-Alive" at the end: WinHTTP adds it to every request that names no
// Connection header itself (curl never sends that line).
inline std::vector<loopback::HeaderField> HeadersAfterHost(
    const loopback::RecordedRequest& request) {
    std::vector<loopback::HeaderField> headers = request.headers;
    if (!headers.empty() && headers.front().name == "Host") headers.erase(headers.begin());
    const loopback::HeaderField stackOwn{"Connection", "Keep-Alive"};
    if (!headers.empty() && headers.back() == stackOwn) headers.pop_back();
    return headers;
}

}  // namespace web_test
