#pragma once

#include <mutex>
#include <set>
#include <thread>

#include "support/Sockets.h"

namespace loopback {

// A name server on 127.0.0.1:53 that takes every query and never answers, so each name lookup
// waits until the resolver gives up. Binding port 53 needs root; it is meant for a network
// namespace of the test's own (IsolatedNetwork.h).
class SilentNameServer {
  public:
    SilentNameServer();
    ~SilentNameServer();  // stops reading and joins its thread
    SilentNameServer(const SilentNameServer&) = delete;
    SilentNameServer& operator=(const SilentNameServer&) = delete;

    bool IsListening() const { return socket_.IsOpen(); }
    // Lookups seen so far: the resolver sends each lookup's queries from a port of its own.
    int LookupCount() const;

  private:
    void ReadLoop();

    Socket socket_;
    WakePipe stop_;
    mutable std::mutex mutex_;
    std::set<int> sourcePorts_;
    std::thread reader_;
};

}  // namespace loopback
