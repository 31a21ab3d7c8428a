#include "support/Sockets.h"

// The parts of Socket that are the same on both platforms; closing is each platform's own.
namespace loopback {

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.Release();
    }
    return *this;
}

int Socket::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

int UnusedLoopbackPort() {
    int port = 0;
    ListenOnLoopback(port);  // the socket closes again at once: nothing listens there after
    return port;
}

}  // namespace loopback
