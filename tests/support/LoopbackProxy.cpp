/*
 * Gives LoopbackProxy its behaviour by owning one RequestRelay in proxy mode. The required
 * Proxy-Authorization value is handed to it unchanged, and every query is forwarded to it.
 */
#include <string>
#include <utility>

#include "support/LoopbackServer.h"
#include "support/RequestRelay.h"

namespace loopback {

struct LoopbackProxy::Impl {
    explicit Impl(std::string requiredAuthorization)
        : relay(RequestRelay::Mode::Proxy, 0, true, std::move(requiredAuthorization)) {}
    RequestRelay relay;
};

LoopbackProxy::LoopbackProxy(std::string requiredAuthorization)
    : impl_(std::make_unique<Impl>(std::move(requiredAuthorization))) {}

LoopbackProxy::~LoopbackProxy() = default;

int LoopbackProxy::Port() const {
    return impl_->relay.Port();
}

std::string LoopbackProxy::Address() const {
    return "127.0.0.1:" + std::to_string(Port());
}

std::vector<RecordedRequest> LoopbackProxy::Requests() const {
    return impl_->relay.Requests();
}

int LoopbackProxy::ConnectionCount() const {
    return impl_->relay.ConnectionCount();
}

}  // namespace loopback
