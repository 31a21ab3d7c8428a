/*
 * Runs a TCP relay in which one accept thread numbers each incoming connection and hands it to a
 * worker thread. The worker moves bytes between the client and a server socket until either side
 * closes or stop_ is signalled. In Front mode the server is fixed; in Proxy mode each request's
 * target chooses it, and it may change within one connection. Requests are parsed whole and
 * recorded before being sent on, except on pass-through connections. The request list and the
 * connection counters are shared under mutex_.
 */
#include "support/RequestRelay.h"

#include "support/RequestParsing.h"

namespace loopback {

namespace {

constexpr std::string_view kBadGateway = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
constexpr std::string_view kAuthenticationRequired =
    "HTTP/1.1 407 Proxy Authentication Required\r\n"
    "Proxy-Authenticate: Basic realm=\"loopback\"\r\n"
    "Content-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view kTunnelOpen = "HTTP/1.1 200 Connection established\r\n\r\n";

}  // namespace

RequestRelay::RequestRelay(Mode mode, int targetPort, bool recordRequests,
                           std::string requiredProxyAuthorization, const std::string& listenHost)
    : mode_(mode),
      targetPort_(targetPort),
      recordRequests_(recordRequests),
      requiredProxyAuthorization_(std::move(requiredProxyAuthorization)) {
    listener_ = ListenOnLoopback(port_, listenHost.c_str());
    // Without an open listener no thread starts, and IsListening reports false.
    if (listener_.IsOpen()) acceptThread_ = std::thread([this] { AcceptLoop(); });
}

RequestRelay::~RequestRelay() {
    // The accept loop and every worker wait on stop_, so signalling it before the joins lets them
    // return instead of blocking forever.
    stop_.Signal();
    if (acceptThread_.joinable()) acceptThread_.join();
    // This runs after the accept thread has ended, so workers_ no longer changes while it is
    // walked.
    for (Worker& worker : workers_) worker.thread.join();
}

std::vector<RecordedRequest> RequestRelay::Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

int RequestRelay::ConnectionCount() const {
    const std::lock_guard lock(mutex_);
    // Counts only connections since the last Clear: 5 accepted, then Clear, then 2 more gives 2.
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

bool RequestRelay::Authorized(const RecordedRequest& request) const {
    if (requiredProxyAuthorization_.empty()) return true;
    const std::string* given = request.Find("Proxy-Authorization");
    return given != nullptr && *given == requiredProxyAuthorization_;
}

void RequestRelay::AcceptLoop() {
    while (WaitReadable(listener_.Fd(), stop_)) {
        Socket client = AcceptConnection(listener_);
        if (!client.IsOpen()) continue;
        SendPromptly(client);
        int connection = 0;
        {
            const std::lock_guard lock(mutex_);
            // Connections are numbered from 1 in order of acceptance, and each recorded request
            // carries its number.
            connection = ++connections_;
        }
        // Threads of closed connections are joined as new ones come, so they do not pile up.
        std::erase_if(workers_, [](Worker& worker) {
            if (!worker.done->load()) return false;
            worker.thread.join();
            return true;
        });
        // The flag is shared by the thread and its Worker entry, so the accept loop can find
        // finished threads without blocking on join.
        auto done = std::make_shared<std::atomic<bool>>(false);
        workers_.push_back(
            {std::thread([this, done, connection, socket = std::move(client)]() mutable {
                 Serve(std::move(socket), connection);
                 done->store(true);
             }),
             done});
    }
}

// One relayed connection: the client's socket, the server it currently goes to, and the bytes of
// a request not yet whole.
struct RequestRelay::Connection {
    int number = 0;
    Socket client;
    Socket server;
    int serverPort = 0;
    bool passThrough = false;  // bytes go on as they come (TLS, or a tunnel once opened)
    std::string pending;
};

bool RequestRelay::Forward(Connection& connection, RawRequest raw) {
    raw.record.connection = connection.number;
    // A copy is kept because the record is moved into the list, and a request is recorded even
    // when it later gets a 407 or 502.
    const RecordedRequest request = raw.record;
    Record(std::move(raw.record));
    // Front mode sends the exact bytes received, with no authorization check.
    if (mode_ == Mode::Front) return connection.server.SendAll(raw.bytes);
    if (!Authorized(request)) {
        connection.client.SendAll(kAuthenticationRequired);
        return false;
    }
    const std::optional<int> port = LoopbackTargetPort(request);
    // A new server connection is opened only when the port changes or the old socket is closed;
    // keep-alive requests to the same port reuse it.
    if (port && (!connection.server.IsOpen() || connection.serverPort != *port)) {
        connection.server = ConnectToLoopback(*port);
        connection.serverPort = *port;
    }
    // A target off loopback, or one that cannot be reached, gets 502, and the connection ends.
    if (!port || !connection.server.IsOpen()) {
        connection.client.SendAll(kBadGateway);
        return false;
    }
    if (request.method != "CONNECT") return connection.server.SendAll(OriginFormRequest(request));
    connection.passThrough = true;
    // After the CONNECT head has been taken off, pending holds any bytes the client sent behind
    // it, such as an early TLS hello, and these go into the tunnel.
    return connection.client.SendAll(kTunnelOpen) && connection.server.SendAll(connection.pending);
}

bool RequestRelay::FromClient(Connection& connection, const std::string& bytes) {
    if (connection.passThrough) return connection.server.SendAll(bytes);
    connection.pending += bytes;
    // Parsing stops once a tunnel opens, so bytes behind a CONNECT are never read as HTTP.
    while (!connection.passThrough) {
        std::optional<RawRequest> request = TakeRequest(connection.pending);
        if (!request) break;
        if (!Forward(connection, std::move(*request))) return false;
    }
    // Forward has already sent these bytes into the tunnel, so they are dropped here and not sent
    // twice.
    if (connection.passThrough) connection.pending.clear();
    return true;
}

void RequestRelay::Serve(Socket client, int number) {
    Connection connection;
    connection.number = number;
    connection.client = std::move(client);
    if (mode_ == Mode::Front) {
        connection.server = ConnectToLoopback(targetPort_);
        // If the target cannot be reached, the worker returns and the client gets no answer.
        if (!connection.server.IsOpen()) return;
        // With recording off, the connection passes bytes straight through from the start, so TLS
        // traffic is never parsed.
        connection.passThrough = !recordRequests_;
    }
    for (;;) {
        // In Proxy mode the server socket stays unopened until a request is forwarded, which is
        // why its readiness is acted on only once it is open.
        const Readiness ready =
            WaitEitherReadable(connection.client.Fd(), connection.server.Fd(), stop_);
        if (ready.stopped) return;
        if (ready.first) {
            const std::string bytes = ReceiveSome(connection.client);
            // An empty read means the peer closed or the read failed; returning ends the relayed
            // connection.
            if (bytes.empty() || !FromClient(connection, bytes)) return;
        }
        if (connection.server.IsOpen() && ready.second) {
            const std::string bytes = ReceiveSome(connection.server);
            if (bytes.empty() || !connection.client.SendAll(bytes)) return;
        }
    }
}

}  // namespace loopback
