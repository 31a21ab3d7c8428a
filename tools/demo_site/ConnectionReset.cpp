#include "ConnectionReset.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

int PortOf(const sockaddr_in& address) {
    return ntohs(address.sin_port);
}

// True when fd is a TCP socket from 127.0.0.1:localPort to 127.0.0.1:remotePort.
bool IsConnection(int fd, int localPort, int remotePort) {
    sockaddr_in local{};
    sockaddr_in remote{};
    socklen_t localSize = sizeof local;
    socklen_t remoteSize = sizeof remote;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
        getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteSize) != 0) {
        return false;
    }
    return local.sin_family == AF_INET && remote.sin_family == AF_INET &&
           PortOf(local) == localPort && PortOf(remote) == remotePort;
}

// Dissolving the association of a connected TCP socket (connect with AF_UNSPEC) makes the
// kernel send a reset in place of an orderly close.
void Abort(int fd) {
    sockaddr unspecified{};
    unspecified.sa_family = AF_UNSPEC;
    connect(fd, &unspecified, sizeof unspecified);
}

}  // namespace

bool ResetLoopbackConnection(int localPort, int remotePort) {
    // The connection's socket is held open by the thread that asks, so its descriptor cannot be
    // closed and reused while the descriptors are looked through.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string name = entry.path().filename().string();
        int fd = -1;
        const auto [next, failed] = std::from_chars(name.data(), name.data() + name.size(), fd);
        if (failed != std::errc() || next != name.data() + name.size()) continue;
        if (IsConnection(fd, localPort, remotePort)) {
            Abort(fd);
            return true;
        }
    }
    return false;
}
