#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/LoopbackServer.h"
#include "support/Platform.h"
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

// Sets an environment variable for the scope and then restores it. Make it while no other
// thread reads the environment (the loopback servers' threads never do): nothing guards it.
class ScopedEnvironment {
  public:
    ScopedEnvironment(std::string name, const std::string& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        loopback::SetEnvironment(name_, value);
    }
    ~ScopedEnvironment() {
        if (old_) {
            loopback::SetEnvironment(name_, *old_);
        } else {
            loopback::UnsetEnvironment(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace web_test
