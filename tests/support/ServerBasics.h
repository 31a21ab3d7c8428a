#pragma once

#include <map>
#include <mutex>
#include <string>

#include "support/LoopbackServer.h"

namespace loopback {

// What the loopback servers of both platforms keep alike: the scheme they answer in and the
// handlers that choose each answer. Each platform's LoopbackServer::Impl derives from it.
class ServerBasics {
  public:
    ServerBasics(Scheme kind, std::string address) : scheme(kind), host(std::move(address)) {}

    const Scheme scheme;
    const std::string host;  // the loopback address listened on

    void SetHandler(const std::string& path, Handler handler);
    void SetFallback(Handler handler);
    // The handler of the target's path (its query ignored), else the fallback; empty when neither.
    Handler HandlerFor(const std::string& target) const;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, Handler> handlers_;
    Handler fallback_;
};

// A platform's server state as its shared part; each platform's server defines it.
ServerBasics& BasicsOf(LoopbackServer::Impl& impl);

}  // namespace loopback
