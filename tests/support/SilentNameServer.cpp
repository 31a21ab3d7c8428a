#include "support/SilentNameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

namespace loopback {

namespace {

constexpr int kNameServerPort = 53;

Socket BindNameServerPort() {
    Socket socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen()) return {};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kNameServerPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(socket.Fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return {};
    return socket;
}

}  // namespace

SilentNameServer::SilentNameServer() : socket_(BindNameServerPort()) {
    if (socket_.IsOpen()) reader_ = std::thread([this] { ReadLoop(); });
}

SilentNameServer::~SilentNameServer() {
    stop_.Signal();
    if (reader_.joinable()) reader_.join();
}

int SilentNameServer::LookupCount() const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(sourcePorts_.size());
}

// Reads each query so the resolver sees no refusal, notes where it came from, and answers none.
void SilentNameServer::ReadLoop() {
    while (WaitReadable(socket_.Fd(), stop_)) {
        char query[512];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t count = ::recvfrom(socket_.Fd(), query, sizeof query, 0,
                                         reinterpret_cast<sockaddr*>(&from), &length);
        if (count < 0 && errno != EINTR) return;
        if (count <= 0) continue;
        const std::lock_guard lock(mutex_);
        sourcePorts_.insert(ntohs(from.sin_port));
    }
}

}  // namespace loopback
