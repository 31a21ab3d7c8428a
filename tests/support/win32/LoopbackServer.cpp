#include "support/LoopbackServer.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "support/RequestParsing.h"
#include "support/Sockets.h"

// The loopback test server for the Windows build: plain HTTP on Winsock, answering each request
// as the test's handlers say. No TLS library exists for MinGW here, so an HTTPS server does not
// run (IsRunning() is false) and tests that need one skip on Windows.
namespace loopback {

namespace {

std::string PathWithoutQuery(const std::string& target) {
    return target.substr(0, target.find('?'));
}

const char* ReasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

std::string ResponseHead(const Reply& reply) {
    std::string head =
        "HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonPhrase(reply.status) + "\r\n";
    for (const HeaderField& header : reply.headers) {
        head += header.name + ": " + header.value + "\r\n";
    }
    head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
    return head;
}

}  // namespace

struct LoopbackServer::Impl {
    Scheme scheme;
    Socket listener;
    int port = 0;
    WakePipe stopPipe;
    std::thread acceptThread;
    mutable std::mutex mutex;
    std::condition_variable stopSignal;
    bool stopping = false;
    std::map<std::string, Handler> handlers;
    Handler fallback;
    std::vector<RecordedRequest> records;
    int connections = 0;
    std::vector<std::thread> connectionThreads;

    explicit Impl(Scheme kind) : scheme(kind) {
        if (scheme == Scheme::Https) return;
        listener = ListenOnLoopback(port);
        if (listener.IsOpen()) acceptThread = std::thread([this] { AcceptLoop(); });
    }

    ~Impl() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        stopSignal.notify_all();
        stopPipe.Signal();
        if (acceptThread.joinable()) acceptThread.join();
        for (std::thread& thread : connectionThreads) thread.join();
    }

    // Waits, unless the server stops first; false when it does.
    bool Wait(std::chrono::milliseconds duration) {
        std::unique_lock lock(mutex);
        return !stopSignal.wait_for(lock, duration, [this] { return stopping; });
    }

    void AcceptLoop() {
        while (WaitReadable(listener.Fd(), stopPipe)) {
            Socket client = AcceptConnection(listener);
            if (!client.IsOpen()) continue;
            SendPromptly(client);
            const std::lock_guard lock(mutex);
            if (stopping) return;
            const int number = ++connections;
            connectionThreads.emplace_back([this, number, socket = std::move(client)]() mutable {
                Serve(std::move(socket), number);
            });
        }
    }

    Reply Answer(const RecordedRequest& request) {
        Handler handler;
        {
            const std::lock_guard lock(mutex);
            records.push_back(request);
            const auto found = handlers.find(PathWithoutQuery(request.path));
            handler = found != handlers.end() ? found->second : fallback;
        }
        if (handler) return handler(request);
        Reply missing;
        missing.status = 404;
        return missing;
    }

    // Answers the connection's requests one after another until it closes or the server stops.
    void Serve(Socket socket, int number) {
        std::string buffer;
        for (;;) {
            std::optional<RawRequest> request;
            while (!(request = TakeRequest(buffer))) {
                if (!WaitReadable(socket.Fd(), stopPipe)) return;
                const std::string bytes = ReceiveSome(socket);
                if (bytes.empty()) return;
                buffer += bytes;
            }
            request->record.connection = number;
            const Reply reply = Answer(request->record);
            if (reply.delay.count() > 0 && !Wait(reply.delay)) return;
            if (reply.resetConnection) {
                ResetOnClose(socket);
                return;
            }
            if (!Send(socket, request->record, reply)) return;
        }
    }

    // The answer whole, or half of the body and then a stall or a dropped connection; false
    // when the connection is to close.
    bool Send(const Socket& socket, const RecordedRequest& request, const Reply& reply) {
        const std::string body = request.method == "HEAD" ? std::string() : reply.body;
        if (!reply.closeMidBody && reply.stallMidBody.count() == 0) {
            return socket.SendAll(ResponseHead(reply) + body);
        }
        const std::size_t half = body.size() / 2;
        if (!socket.SendAll(ResponseHead(reply) + body.substr(0, half))) return false;
        if (reply.closeMidBody || !Wait(reply.stallMidBody)) return false;
        return socket.SendAll(body.substr(half));
    }
};

LoopbackServer::LoopbackServer(Scheme scheme, Certificate)
    : impl_(std::make_unique<Impl>(scheme)) {}

LoopbackServer::~LoopbackServer() = default;

bool LoopbackServer::IsRunning() const {
    return impl_->listener.IsOpen();
}

int LoopbackServer::Port() const {
    return impl_->port;
}

std::string LoopbackServer::BaseUrl() const {
    const char* scheme = impl_->scheme == Scheme::Https ? "https" : "http";
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(Port());
}

std::string LoopbackServer::Url(std::string_view path) const {
    return BaseUrl() + std::string(path);
}

void LoopbackServer::Handle(const std::string& path, Handler handler) {
    const std::lock_guard lock(impl_->mutex);
    impl_->handlers[path] = std::move(handler);
}

void LoopbackServer::Handle(const std::string& path, Reply reply) {
    Handle(path, [reply](const RecordedRequest&) { return reply; });
}

void LoopbackServer::HandleAll(Handler handler) {
    const std::lock_guard lock(impl_->mutex);
    impl_->fallback = std::move(handler);
}

void LoopbackServer::Redirect(const std::string& from, const std::string& to, int status) {
    Reply reply;
    reply.status = status;
    reply.headers.push_back({"Location", to});
    Handle(from, reply);
}

std::vector<RecordedRequest> LoopbackServer::Requests() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->records;
}

RecordedRequest LoopbackServer::LastRequest() const {
    std::vector<RecordedRequest> requests = Requests();
    return requests.empty() ? RecordedRequest{} : std::move(requests.back());
}

int LoopbackServer::RequestCount() const {
    return static_cast<int>(Requests().size());
}

int LoopbackServer::ConnectionCount() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->connections;
}

void LoopbackServer::ClearRecords() {
    const std::lock_guard lock(impl_->mutex);
    impl_->records.clear();
    impl_->connections = 0;
}

}  // namespace loopback
