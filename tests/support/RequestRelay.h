#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackServer.h"
#include "support/Sockets.h"

namespace loopback {

struct RawRequest;

// A raw TCP relay on 127.0.0.1 that counts connections and records the requests passing
// through with their headers in arrival order.
//  - Front: every connection goes on to one server port. With recording on (plain HTTP) each
//    request is read whole, recorded and passed on unchanged; with it off (TLS) bytes pass as
//    they come.
//  - Proxy: a minimal HTTP proxy. Absolute-form requests go to the named 127.0.0.1 server in
//    origin form without their Proxy-* headers; CONNECT opens a tunnel. Other hosts get 502.
//    With a required Proxy-Authorization value, a request without it gets 407.
class RequestRelay {
  public:
    enum class Mode { Front, Proxy };

    // listenHost: the loopback address clients reach the relay on; it reaches its targets on
    // 127.0.0.1.
    RequestRelay(Mode mode, int targetPort, bool recordRequests,
                 std::string requiredProxyAuthorization = {},
                 const std::string& listenHost = "127.0.0.1");
    ~RequestRelay();  // closes every connection and joins every thread
    RequestRelay(const RequestRelay&) = delete;
    RequestRelay& operator=(const RequestRelay&) = delete;

    bool IsListening() const { return listener_.IsOpen(); }
    int Port() const { return port_; }
    std::vector<RecordedRequest> Requests() const;
    int ConnectionCount() const;
    void Clear();

  private:
    void AcceptLoop();
    struct Connection;
    void Serve(Socket client, int number);
    // Passes one whole request on; false ends the connection.
    bool Forward(Connection& connection, RawRequest raw);
    // Takes bytes from the client: passed on as they come, or gathered into whole requests.
    bool FromClient(Connection& connection, const std::string& bytes);
    void Record(RecordedRequest request);
    bool Authorized(const RecordedRequest& request) const;

    const Mode mode_;
    const int targetPort_;
    const bool recordRequests_;
    const std::string requiredProxyAuthorization_;  // "": none required
    Socket listener_;
    int port_ = 0;
    WakePipe stop_;
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    int connections_ = 0;
    int connectionsBeforeClear_ = 0;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> workers_;  // touched by the accepting thread and the destructor only
    std::thread acceptThread_;
};

}  // namespace loopback
