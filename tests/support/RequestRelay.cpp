#include "support/RequestRelay.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "support/RequestParsing.h"

namespace loopback {

namespace {

constexpr std::string_view kBadGateway = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
constexpr std::string_view kTunnelOpen = "HTTP/1.1 200 Connection established\r\n\r\n";

// The bytes read, or "" when the peer closed or failed.
std::string ReadSome(const Socket& socket) {
    char chunk[16384];
    for (;;) {
        const ssize_t count = ::recv(socket.Fd(), chunk, sizeof chunk, 0);
        if (count < 0 && errno == EINTR) continue;
        return count > 0 ? std::string(chunk, static_cast<std::size_t>(count)) : std::string();
    }
}

}  // namespace

RequestRelay::RequestRelay(Mode mode, int targetPort, bool recordRequests)
    : mode_(mode), targetPort_(targetPort), recordRequests_(recordRequests) {
    listener_ = ListenOnLoopback(port_);
    if (listener_.IsOpen()) acceptThread_ = std::thread([this] { AcceptLoop(); });
}

RequestRelay::~RequestRelay() {
    stop_.Signal();
    if (acceptThread_.joinable()) acceptThread_.join();
    for (Worker& worker : workers_) worker.thread.join();
}

std::vector<RecordedRequest> RequestRelay::Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

int RequestRelay::ConnectionCount() const {
    const std::lock_guard lock(mutex_);
    return connections_ - connectionsBeforeClear_;
}

void RequestRelay::Clear() {
    const std::lock_guard lock(mutex_);
    requests_.clear();
    connectionsBeforeClear_ = connections_;
}

void RequestRelay::Record(RecordedRequest request) {
    const std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
}

void RequestRelay::AcceptLoop() {
    while (WaitReadable(listener_.Fd(), stop_)) {
        Socket client(::accept4(listener_.Fd(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client.IsOpen()) continue;
        SendPromptly(client);
        int connection = 0;
        {
            const std::lock_guard lock(mutex_);
            connection = ++connections_;
        }
        // Threads of closed connections are joined as new ones come, so they do not pile up.
        std::erase_if(workers_, [](Worker& worker) {
            if (!worker.done->load()) return false;
            worker.thread.join();
            return true;
        });
        auto done = std::make_shared<std::atomic<bool>>(false);
        workers_.push_back(
            {std::thread([this, done, connection, socket = std::move(client)]() mutable {
                 Serve(std::move(socket), connection);
                 done->store(true);
             }),
             done});
    }
}

void RequestRelay::Serve(Socket client, int connection) {
    Socket server;
    int serverPort = 0;
    if (mode_ == Mode::Front) {
        server = ConnectToLoopback(targetPort_);
        if (!server.IsOpen()) return;
    }
    bool passThrough = mode_ == Mode::Front && !recordRequests_;
    std::string pending;

    // Handles one whole request; false ends the connection.
    auto handle = [&](RawRequest raw) {
        raw.record.connection = connection;
        const RecordedRequest request = raw.record;
        Record(std::move(raw.record));
        if (mode_ == Mode::Front) return server.SendAll(raw.bytes);
        const std::optional<int> port = LoopbackTargetPort(request);
        if (!port) {
            client.SendAll(kBadGateway);
            return false;
        }
        if (!server.IsOpen() || serverPort != *port) {
            server = ConnectToLoopback(*port);
            serverPort = *port;
        }
        if (!server.IsOpen()) {
            client.SendAll(kBadGateway);
            return false;
        }
        if (request.method != "CONNECT") return server.SendAll(OriginFormRequest(request));
        passThrough = true;
        return client.SendAll(kTunnelOpen) && server.SendAll(pending);
    };

    for (;;) {
        pollfd fds[3] = {
            {client.Fd(), POLLIN, 0}, {server.Fd(), POLLIN, 0}, {stop_.ReadFd(), POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[2].revents != 0) return;
        if (fds[0].revents != 0) {
            const std::string bytes = ReadSome(client);
            if (bytes.empty()) return;
            if (passThrough) {
                if (!server.SendAll(bytes)) return;
            } else {
                pending += bytes;
                while (!passThrough) {
                    std::optional<RawRequest> request = TakeRequest(pending);
                    if (!request) break;
                    if (!handle(std::move(*request))) return;
                }
                if (passThrough) pending.clear();
            }
        }
        if (server.IsOpen() && fds[1].revents != 0) {
            const std::string bytes = ReadSome(server);
            if (bytes.empty() || !client.SendAll(bytes)) return;
        }
    }
}

}  // namespace loopback
