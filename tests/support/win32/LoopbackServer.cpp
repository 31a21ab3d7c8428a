#include "support/LoopbackServer.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/RequestParsing.h"
#include "support/ServerBasics.h"
#include "support/Sockets.h"

// The loopback test server for the Windows build: plain HTTP on Winsock, answering each request
// as the test's handlers say. No TLS library exists for MinGW here, so an HTTPS server does not
// run (IsRunning() is false) and tests that need one skip on Windows.
namespace loopback {

namespace {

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
    // A streamed body has no length: the end of the connection ends it.
    if (reply.streamChunks > 0) return head + "Connection: close\r\n\r\n";
    head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
    return head;
}

}  // namespace

struct LoopbackServer::Impl : ServerBasics {
    Socket listener;
    int port = 0;
    WakePipe stopPipe;
    std::thread acceptThread;
    mutable std::mutex mutex;
    std::condition_variable stopSignal;
    bool stopping = false;
    std::vector<RecordedRequest> records;
    int connections = 0;
    std::vector<std::thread> connectionThreads;

    Impl(Scheme kind, std::string address) : ServerBasics(kind, std::move(address)) {
        if (scheme == Scheme::Https) return;
        listener = ListenOnLoopback(port, host.c_str());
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
        {
            const std::lock_guard lock(mutex);
            records.push_back(request);
        }
        const Handler handler = HandlerFor(request.path);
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
        if (reply.streamChunks > 0) return Stream(socket, reply);
        const std::string body = request.method == "HEAD" ? std::string() : reply.body;
        if (!reply.closeMidBody && reply.stallMidBody.count() == 0) {
            return socket.SendAll(ResponseHead(reply) + body);
        }
        const std::size_t half = body.size() / 2;
        if (!socket.SendAll(ResponseHead(reply) + body.substr(0, half))) return false;
        if (reply.closeMidBody || !Wait(reply.stallMidBody)) return false;
        return socket.SendAll(body.substr(half));
    }

    // The head, then the chunks until the last, the client's leaving or the server's stop;
    // always false: the connection closes to end the body.
    bool Stream(const Socket& socket, const Reply& reply) {
        if (!socket.SendAll(ResponseHead(reply))) return false;
        for (int sent = 0; sent < reply.streamChunks; ++sent) {
            if (sent > 0 && !Wait(reply.streamPause)) return false;
            if (!socket.SendAll(reply.streamChunk)) return false;
        }
        return false;
    }
};

ServerBasics& BasicsOf(LoopbackServer::Impl& impl) {
    return impl;
}

LoopbackServer::LoopbackServer(Scheme scheme, Certificate, std::string host)
    : impl_(std::make_unique<Impl>(scheme, std::move(host))) {}

LoopbackServer::~LoopbackServer() = default;

bool LoopbackServer::IsRunning() const {
    return impl_->listener.IsOpen();
}

int LoopbackServer::Port() const {
    return impl_->port;
}

std::vector<RecordedRequest> LoopbackServer::Requests() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->records;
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
