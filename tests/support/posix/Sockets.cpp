#include "support/Sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "support/LoopbackServer.h"

namespace loopback {

void Socket::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool Socket::SendAll(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

WakePipe::WakePipe() {
    if (::pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
}

WakePipe::~WakePipe() {
    for (int fd : fds_) {
        if (fd >= 0) ::close(fd);
    }
}

void WakePipe::Signal() {
    const char byte = 1;
    if (fds_[1] >= 0) (void)!::write(fds_[1], &byte, 1);
}

namespace {

sockaddr_in LoopbackAddress(int port, const char* host = "127.0.0.1") {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = inet_addr(host);
    return address;
}

}  // namespace

void SendPromptly(const Socket& socket) {
    const int on = 1;
    ::setsockopt(socket.Fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void ResetOnClose(const Socket& socket) {
    const linger resetAtClose{.l_onoff = 1, .l_linger = 0};
    ::setsockopt(socket.Fd(), SOL_SOCKET, SO_LINGER, &resetAtClose, sizeof resetAtClose);
}

Socket ListenOnLoopback(int& port, const char* host) {
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen()) return {};
    sockaddr_in address = LoopbackAddress(0, host);
    socklen_t length = sizeof address;
    if (::bind(socket.Fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.Fd(), 128) != 0 ||
        ::getsockname(socket.Fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return {};
    }
    port = ntohs(address.sin_port);
    return socket;
}

Socket ConnectToLoopback(int port) {
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen()) return {};
    const sockaddr_in address = LoopbackAddress(port);
    if (::connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return {};
    }
    SendPromptly(socket);
    return socket;
}

bool WaitReadable(int fd, const WakePipe& stop) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop.ReadFd(), POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || (fds[1].revents & POLLIN) != 0) return false;
        return true;
    }
}

Readiness WaitEitherReadable(int first, int second, const WakePipe& stop) {
    pollfd fds[3] = {{first, POLLIN, 0}, {second, POLLIN, 0}, {stop.ReadFd(), POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return {.stopped = true};
        }
        if (fds[2].revents != 0) return {.stopped = true};
        return {.first = fds[0].revents != 0, .second = fds[1].revents != 0};
    }
}

Socket AcceptConnection(const Socket& listener) {
    return Socket(::accept4(listener.Fd(), nullptr, nullptr, SOCK_CLOEXEC));
}

std::string ReceiveSome(const Socket& socket) {
    char chunk[16384];
    for (;;) {
        const ssize_t count = ::recv(socket.Fd(), chunk, sizeof chunk, 0);
        if (count < 0 && errno == EINTR) continue;
        return count > 0 ? std::string(chunk, static_cast<std::size_t>(count)) : std::string();
    }
}

}  // namespace loopback
