#pragma once

#include <optional>
#include <string>
#include <string_view>

// Small RAII helpers over the system's sockets for the loopback test servers (POSIX sockets
// here, Winsock in win32/).
namespace loopback {

class Socket {
  public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() { Close(); }
    Socket(Socket&& other) noexcept : fd_(other.Release()) {}
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    int Release();
    void Close();
    bool SendAll(std::string_view bytes) const;

  private:
    int fd_ = -1;
};

// A pipe that, once signalled, stays readable: every poll that includes it wakes up for good.
class WakePipe {
  public:
    WakePipe();
    ~WakePipe();
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;
    void Signal();
    int ReadFd() const { return fds_[0]; }

  private:
    int fds_[2] = {-1, -1};
};

// A socket listening on host (127.0.0.1 unless given) at an ephemeral port, and that port.
Socket ListenOnLoopback(int& port, const char* host = "127.0.0.1");
Socket ConnectToLoopback(int port);
// Turns Nagle's algorithm off: small writes of a request-response exchange go out at once.
void SendPromptly(const Socket& socket);
// Makes closing the socket reset the connection (RST) instead of ending it in order.
void ResetOnClose(const Socket& socket);
// Waits until fd is readable or the pipe is signalled; false when the pipe was signalled.
bool WaitReadable(int fd, const WakePipe& stop);
// Which of two sockets has bytes (or an end) to read, after waiting for either; stopped when
// the pipe was signalled or the wait failed. A socket that is not open is not waited for.
struct Readiness {
    bool first = false;
    bool second = false;
    bool stopped = false;
};
Readiness WaitEitherReadable(int first, int second, const WakePipe& stop);
// The next connection on a listening socket (closed when accepting failed).
Socket AcceptConnection(const Socket& listener);
// The bytes one read gives, or "" when the peer closed or the read failed.
std::string ReceiveSome(const Socket& socket);

}  // namespace loopback
