/*
 * Winsock implementation of the loopback socket helpers that tests use. NewSocket starts Winsock
 * once and makes a TCP socket, and ToFd and ToSocket carry each handle in the shared int-based
 * Socket type. ListenOnLoopback, ConnectToLoopback and AcceptConnection build connected pairs on
 * 127.0.0.1. WakePipe uses one such pair as a wake-up channel: Signal writes to one end, and
 * WaitReadable and WaitEitherReadable block in WSAPoll until a watched socket or that channel's
 * read end turns readable.
 */
#include "support/Sockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "support/LoopbackServer.h"

// Winsock handles are kept in the int of the shared Socket type: their values are small
// kernel handle numbers, and INVALID_SOCKET becomes -1.
namespace loopback {

namespace {

// Winsock stays started for the whole process, once any socket is wanted.
void StartWinsock() {
    // call_once makes concurrent first callers run WSAStartup exactly once; no WSACleanup follows,
    // so Winsock stays up until the process exits.
    static std::once_flag started;
    std::call_once(started, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    });
}

// Mapping INVALID_SOCKET to -1 lets callers test fd < 0, as they would with POSIX descriptors.
int ToFd(SOCKET socket) {
    return socket == INVALID_SOCKET ? -1 : static_cast<int>(socket);
}

SOCKET ToSocket(int fd) {
    return fd < 0 ? INVALID_SOCKET : static_cast<SOCKET>(fd);
}

// Port 0 lets bind pick any free port; inet_addr parses the dotted host, which defaults to
// 127.0.0.1.
sockaddr_in LoopbackAddress(int port, const char* host = "127.0.0.1") {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = inet_addr(host);
    return address;
}

// Winsock must be started before ::socket is called; a failed socket call yields a Socket holding
// -1.
Socket NewSocket() {
    StartWinsock();
    return Socket(ToFd(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)));
}

}  // namespace

// Resetting fd_ to -1 makes a second Close a no-op.
void Socket::Close() {
    if (fd_ >= 0) ::closesocket(ToSocket(fd_));
    fd_ = -1;
}

// Each send is capped at 1 << 20 = 1048576 bytes so the length fits send's int, and a partial send
// only advances past what went out: 3 MiB takes at least three calls. It returns false on an error
// or a zero-byte send, and true at once for empty input.
bool Socket::SendAll(std::string_view bytes) const {
    while (!bytes.empty()) {
        const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20));
        const int sent = ::send(ToSocket(fd_), bytes.data(), chunk, 0);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// A connected pair of loopback sockets stands in for the pipe: Winsock polls sockets only.
WakePipe::WakePipe() {
    // ListenOnLoopback writes the port it bound into this variable, and the connect below uses it.
    int port = 0;
    Socket listener = ListenOnLoopback(port);
    // Connecting before accepting works because the listen backlog queues the connection until
    // AcceptConnection takes it.
    Socket writer = ConnectToLoopback(port);
    Socket reader = AcceptConnection(listener);
    // Release moves the handles into fds_ only when both ends opened; the listener is needed for
    // this one accept only.
    if (writer.IsOpen() && reader.IsOpen()) {
        fds_[0] = reader.Release();
        fds_[1] = writer.Release();
    }
}

// Each end that was opened is closed here.
WakePipe::~WakePipe() {
    for (int fd : fds_) {
        if (fd >= 0) ::closesocket(ToSocket(fd));
    }
}

// One byte makes the reader end readable and wakes any WSAPoll watching ReadFd; nothing in this
// file reads it, so the end stays readable afterwards.
void WakePipe::Signal() {
    const char byte = 1;
    if (fds_[1] >= 0) ::send(ToSocket(fds_[1]), &byte, 1, 0);
}

// TCP_NODELAY turns off Nagle batching, so small writes leave at once.
void SendPromptly(const Socket& socket) {
    const BOOL on = TRUE;
    ::setsockopt(ToSocket(socket.Fd()), IPPROTO_TCP, TCP_NODELAY,
                 reinterpret_cast<const char*>(&on), sizeof on);
}

// SO_LINGER switched on with a zero timeout makes closesocket reset the connection instead of
// closing it gracefully.
void ResetOnClose(const Socket& socket) {
    const linger resetAtClose{.l_onoff = 1, .l_linger = 0};
    ::setsockopt(ToSocket(socket.Fd()), SOL_SOCKET, SO_LINGER,
                 reinterpret_cast<const char*>(&resetAtClose), sizeof resetAtClose);
}

// Binding to port 0 and then calling getsockname reads back the chosen port; on any failure an
// empty Socket is returned and port is left unchanged.
Socket ListenOnLoopback(int& port, const char* host) {
    Socket socket = NewSocket();
    if (!socket.IsOpen()) return {};
    sockaddr_in address = LoopbackAddress(0, host);
    int length = sizeof address;
    const SOCKET handle = ToSocket(socket.Fd());
    if (::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(handle, 128) != 0 ||
        ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return {};
    }
    port = ntohs(address.sin_port);
    return socket;
}

Socket ConnectToLoopback(int port) {
    Socket socket = NewSocket();
    if (!socket.IsOpen()) return {};
    const sockaddr_in address = LoopbackAddress(port);
    if (::connect(ToSocket(socket.Fd()), reinterpret_cast<const sockaddr*>(&address),
                  sizeof address) != 0) {
        return {};
    }
    SendPromptly(socket);
    return socket;
}

// Blocks with no timeout. It returns false when the poll fails or the stop socket shows data,
// hang-up or error, even if fd is also ready.
bool WaitReadable(int fd, const WakePipe& stop) {
    WSAPOLLFD fds[2] = {{ToSocket(fd), POLLRDNORM, 0}, {ToSocket(stop.ReadFd()), POLLRDNORM, 0}};
    const int ready = ::WSAPoll(fds, 2, -1);
    if (ready < 0 || (fds[1].revents & (POLLRDNORM | POLLHUP | POLLERR)) != 0) return false;
    return true;
}

// The stop socket is always at index 0, and negative descriptors are left out, so 1 to 3 entries
// are polled. For example, first = -1 and second = 5 give firstAt = -1 and secondAt = 1. Any event
// on the stop socket reports stopped and overrides the other results.
Readiness WaitEitherReadable(int first, int second, const WakePipe& stop) {
    constexpr SHORT kEvents = POLLRDNORM;
    WSAPOLLFD fds[3] = {{ToSocket(stop.ReadFd()), kEvents, 0}};
    ULONG count = 1;
    const int firstAt = first >= 0 ? static_cast<int>(count++) : -1;
    if (firstAt >= 0) fds[firstAt] = {ToSocket(first), kEvents, 0};
    const int secondAt = second >= 0 ? static_cast<int>(count++) : -1;
    if (secondAt >= 0) fds[secondAt] = {ToSocket(second), kEvents, 0};
    if (::WSAPoll(fds, count, -1) < 0 || fds[0].revents != 0) return {.stopped = true};
    return {.first = firstAt >= 0 && fds[firstAt].revents != 0,
            .second = secondAt >= 0 && fds[secondAt].revents != 0};
}

// No peer address is requested; a failed accept gives a Socket holding -1.
Socket AcceptConnection(const Socket& listener) {
    return Socket(ToFd(::accept(ToSocket(listener.Fd()), nullptr, nullptr)));
}

// A single recv of at most 16384 bytes; a closed peer and an error both give an empty string.
std::string ReceiveSome(const Socket& socket) {
    char chunk[16384];
    const int count = ::recv(ToSocket(socket.Fd()), chunk, sizeof chunk, 0);
    return count > 0 ? std::string(chunk, static_cast<std::size_t>(count)) : std::string();
}

}  // namespace loopback
