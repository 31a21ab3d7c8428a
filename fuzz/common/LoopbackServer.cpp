#include "common/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fuzz {
namespace {

// Waits until fd is readable (or closed); false after kPatience.
bool WaitReadable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, static_cast<int>(LoopbackServer::kPatience.count())) > 0;
}

// Reads until the empty line that ends a request head, the peer's close or a time-out.
std::string ReadHead(int fd) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < (1u << 20) &&
           WaitReadable(fd)) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    return head;
}

void WriteAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t wrote = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) return;  // the client went away: what it got is what it gets
        sent += static_cast<std::size_t>(wrote);
    }
}

// Waits for the client to close; reads and drops whatever else it sends meanwhile.
void WaitForClose(int fd) {
    char buffer[4096];
    while (WaitReadable(fd) && recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
}

}  // namespace

LoopbackServer::LoopbackServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    port_ = ntohs(address.sin_port);
}

LoopbackServer::~LoopbackServer() {
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
}

void LoopbackServer::Serve(std::string response, bool holdOpen) {
    received_.clear();
    thread_ = std::thread(
        [this, response = std::move(response), holdOpen] { ServeOne(response, holdOpen); });
}

std::string LoopbackServer::Finish() {
    if (thread_.joinable()) thread_.join();
    return received_;
}

void LoopbackServer::ServeOne(const std::string& response, bool holdOpen) {
    if (!WaitReadable(listener_)) return;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return;
    received_ = ReadHead(connection);
    WriteAll(connection, response);
    // Closing with unread bytes would reset the connection and could drop the response on the
    // client's side, so the server always waits for the client to close.
    if (!holdOpen) shutdown(connection, SHUT_WR);
    WaitForClose(connection);
    close(connection);
}

}  // namespace fuzz
