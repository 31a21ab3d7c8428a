#include "support/LoopbackServer.h"

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/RequestRelay.h"
#include "support/ServerBasics.h"
#include "support/TestCertificates.h"

namespace loopback {

namespace {

// Keep-alive connections each hold a server thread: enough for ten workers, stalls and more.
constexpr std::size_t kServerThreads = 48;
constexpr std::size_t kKeepAliveRequests = 1000000;

bool IsAddedByLibrary(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
           name == "LOCAL_PORT";
}

RecordedRequest FromLibrary(const httplib::Request& request) {
    RecordedRequest record;
    record.method = request.method;
    record.target = request.target;
    record.path = request.target;
    for (const auto& [name, value] : request.headers) {
        if (!IsAddedByLibrary(name)) record.headers.push_back({name, value});
    }
    record.body = request.body;
    return record;
}

struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// Loads the certificate chain and key of the given kind into a server's TLS context.
bool UseCertificate(SSL_CTX& context, Certificate kind) {
    const PemCertificate& pem = TestCertificate(kind);
    std::unique_ptr<BIO, BioDeleter> chain(
        BIO_new_mem_buf(pem.chain.data(), static_cast<int>(pem.chain.size())));
    X509* leaf = PEM_read_bio_X509(chain.get(), nullptr, nullptr, nullptr);
    const bool leafUsed = leaf != nullptr && SSL_CTX_use_certificate(&context, leaf) == 1;
    X509_free(leaf);
    while (X509* issuer = PEM_read_bio_X509(chain.get(), nullptr, nullptr, nullptr)) {
        if (SSL_CTX_add0_chain_cert(&context, issuer) != 1) X509_free(issuer);
    }
    std::unique_ptr<BIO, BioDeleter> keyText(
        BIO_new_mem_buf(pem.privateKey.data(), static_cast<int>(pem.privateKey.size())));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyText.get(), nullptr, nullptr, nullptr);
    const bool keyUsed = key != nullptr && SSL_CTX_use_PrivateKey(&context, key) == 1;
    EVP_PKEY_free(key);
    return leafUsed && keyUsed;
}

}  // namespace

struct LoopbackServer::Impl : ServerBasics {
    std::unique_ptr<httplib::Server> server;
    int serverPort = -1;
    std::thread listenThread;
    std::unique_ptr<RequestRelay> relay;  // the port clients see, in front of the server

    mutable std::mutex mutex;
    std::condition_variable stopSignal;
    bool stopping = false;
    std::vector<RecordedRequest> tlsRequests;  // the relay cannot read these

    Impl(Scheme scheme, Certificate certificate, std::string address);
    ~Impl();

    // Waits, unless the server stops first; false when it does.
    bool Wait(std::chrono::milliseconds duration) {
        std::unique_lock lock(mutex);
        return !stopSignal.wait_for(lock, duration, [this] { return stopping; });
    }

    void Answer(const httplib::Request& request, httplib::Response& response);
    void SendBody(const Reply& reply, httplib::Response& response);
};

LoopbackServer::Impl::Impl(Scheme scheme, Certificate certificate, std::string address)
    : ServerBasics(scheme, std::move(address)) {
    if (scheme == Scheme::Https) {
        server = std::make_unique<httplib::SSLServer>(
            [certificate](SSL_CTX& context) { return UseCertificate(context, certificate); });
    } else {
        server = std::make_unique<httplib::Server>();
    }
    if (!server->is_valid()) return;
    server->new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    server->set_keep_alive_max_count(kKeepAliveRequests);
    server->set_tcp_nodelay(true);
    const auto answer = [this](const httplib::Request& request, httplib::Response& response) {
        Answer(request, response);
    };
    server->Get(".*", answer);
    server->Post(".*", answer);
    server->Put(".*", answer);
    server->Delete(".*", answer);
    server->Options(".*", answer);
    server->Patch(".*", answer);
    serverPort = server->bind_to_any_port("127.0.0.1");  // reached through the relay
    if (serverPort <= 0) return;
    listenThread = std::thread([this] { server->listen_after_bind(); });
    // stop() does nothing to a server whose loop has not begun, so wait for the loop.
    for (int i = 0; i < 5000 && !server->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    relay = std::make_unique<RequestRelay>(RequestRelay::Mode::Front, serverPort,
                                           scheme == Scheme::Http, std::string(), host);
}

LoopbackServer::Impl::~Impl() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    stopSignal.notify_all();
    relay.reset();
    if (server) server->stop();
    if (listenThread.joinable()) listenThread.join();
}

void LoopbackServer::Impl::Answer(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest record = FromLibrary(request);
    if (scheme == Scheme::Https) {
        const std::lock_guard lock(mutex);
        tlsRequests.push_back(record);
    }
    const Handler handler = HandlerFor(request.target);
    Reply reply;
    if (handler) {
        reply = handler(record);
    } else {
        reply.status = 404;
    }
    if (reply.delay.count() > 0 && !Wait(reply.delay)) return;
    response.status = reply.status;
    for (const HeaderField& header : reply.headers)
        response.headers.emplace(header.name, header.value);
    SendBody(reply, response);
}

// A body sent whole, or half of it and then a stall or a dropped connection, or streamed.
void LoopbackServer::Impl::SendBody(const Reply& reply, httplib::Response& response) {
    if (reply.streamChunks > 0) {
        // Without a length the library ends the body by closing the connection.
        response.set_content_provider(
            reply.contentType.c_str(),
            [this, reply, sent = 0](std::size_t, httplib::DataSink& sink) mutable {
                if (sent > 0 && !Wait(reply.streamPause)) return false;
                if (!sink.write(reply.streamChunk.data(), reply.streamChunk.size())) return false;
                if (++sent == reply.streamChunks) sink.done();
                return true;
            });
        return;
    }
    if (!reply.closeMidBody && !reply.resetConnection && reply.stallMidBody.count() == 0) {
        response.set_content(reply.body, reply.contentType.c_str());
        return;
    }
    const std::size_t half = reply.body.size() / 2;
    response.set_content_provider(
        reply.body.size(), reply.contentType.c_str(),
        [this, reply, half](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (reply.resetConnection) return false;
            if (offset < half) return sink.write(reply.body.data() + offset, half - offset);
            if (reply.closeMidBody || !Wait(reply.stallMidBody)) return false;
            return sink.write(reply.body.data() + offset, reply.body.size() - offset);
        });
}

ServerBasics& BasicsOf(LoopbackServer::Impl& impl) {
    return impl;
}

LoopbackServer::LoopbackServer(Scheme scheme, Certificate certificate, std::string host)
    : impl_(std::make_unique<Impl>(scheme, certificate, std::move(host))) {}

LoopbackServer::~LoopbackServer() = default;

bool LoopbackServer::IsRunning() const {
    return impl_->relay && impl_->relay->IsListening();
}

int LoopbackServer::Port() const {
    return impl_->relay ? impl_->relay->Port() : 0;
}

std::vector<RecordedRequest> LoopbackServer::Requests() const {
    if (impl_->scheme == Scheme::Http) {
        return impl_->relay ? impl_->relay->Requests() : std::vector<RecordedRequest>{};
    }
    const std::lock_guard lock(impl_->mutex);
    return impl_->tlsRequests;
}

int LoopbackServer::ConnectionCount() const {
    return impl_->relay ? impl_->relay->ConnectionCount() : 0;
}

void LoopbackServer::ClearRecords() {
    if (impl_->relay) impl_->relay->Clear();
    const std::lock_guard lock(impl_->mutex);
    impl_->tlsRequests.clear();
}

}  // namespace loopback
