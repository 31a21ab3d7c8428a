#pragma once

#include <chrono>
#include <string>
#include <thread>

namespace fuzz {

// A raw HTTP server on 127.0.0.1 (ephemeral port) for the fuzz targets: it answers exactly one
// connection per Serve call with the given bytes, whatever they are, and keeps what the client
// sent. Bounded everywhere: each wait gives up after kPatience.
class LoopbackServer {
  public:
    static constexpr std::chrono::milliseconds kPatience{3000};

    LoopbackServer();  // listens at once; Port() is 0 when that failed
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }

    // Starts serving one connection on a thread of its own: reads the request head (up to the
    // empty line), writes response and ends its side of the connection, or, with holdOpen,
    // leaves it open; then waits until the client closes (or kPatience passes).
    void Serve(std::string response, bool holdOpen);
    // Waits for that connection to end; returns the bytes the client sent.
    std::string Finish();

  private:
    void ServeOne(const std::string& response, bool holdOpen);

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::string received_;
};

}  // namespace fuzz
