#include "support/ServerBasics.h"

// The parts of LoopbackServer that are the same on both platforms.
namespace loopback {

void ServerBasics::SetHandler(const std::string& path, Handler handler) {
    const std::lock_guard lock(mutex_);
    handlers_[path] = std::move(handler);
}

void ServerBasics::SetFallback(Handler handler) {
    const std::lock_guard lock(mutex_);
    fallback_ = std::move(handler);
}

Handler ServerBasics::HandlerFor(const std::string& target) const {
    const std::lock_guard lock(mutex_);
    const auto found = handlers_.find(target.substr(0, target.find('?')));
    return found != handlers_.end() ? found->second : fallback_;
}

std::string LoopbackServer::BaseUrl() const {
    const char* name = BasicsOf(*impl_).scheme == Scheme::Https ? "https" : "http";
    return std::string(name) + "://" + BasicsOf(*impl_).host + ":" + std::to_string(Port());
}

std::string LoopbackServer::Url(std::string_view path) const {
    return BaseUrl() + std::string(path);
}

void LoopbackServer::Handle(const std::string& path, Handler handler) {
    BasicsOf(*impl_).SetHandler(path, std::move(handler));
}

void LoopbackServer::Handle(const std::string& path, Reply reply) {
    Handle(path, [reply](const RecordedRequest&) { return reply; });
}

void LoopbackServer::HandleAll(Handler handler) {
    BasicsOf(*impl_).SetFallback(std::move(handler));
}

void LoopbackServer::Redirect(const std::string& from, const std::string& to, int status) {
    Reply reply;
    reply.status = status;
    reply.headers.push_back({"Location", to});
    Handle(from, reply);
}

RecordedRequest LoopbackServer::LastRequest() const {
    std::vector<RecordedRequest> requests = Requests();
    return requests.empty() ? RecordedRequest{} : std::move(requests.back());
}

int LoopbackServer::RequestCount() const {
    return static_cast<int>(Requests().size());
}

}  // namespace loopback
