#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Test servers on 127.0.0.1 (or another loopback address, such as 127.0.0.2) with ephemeral ports:
// an HTTP(S) server whose answers the test chooses and which records every request it receives, and
// a minimal HTTP proxy.
namespace loopback {

struct HeaderField {
    std::string name;
    std::string value;
    friend bool operator==(const HeaderField&, const HeaderField&) = default;
};

struct RecordedRequest {
    std::string method;
    std::string target;  // as on the request line (absolute form when sent to a proxy)
    std::string path;    // the target's path and query
    std::vector<HeaderField> headers;  // in arrival order (HTTPS: in the server library's order)
    std::string body;
    int connection = 0;  // number of the TCP connection that carried it, from 1

    // The value of the first header of that name (letter case ignored), or nullptr.
    const std::string* Find(std::string_view name) const;
    std::vector<std::string> HeaderNames() const;
};

struct Reply {
    int status = 200;
    std::string body;
    std::vector<HeaderField> headers;  // sent in order; several Set-Cookie lines are fine
    std::string contentType = "text/html";
    std::chrono::milliseconds delay{
        0};                     // wait before answering (a stall; ends when the server stops)
    bool closeMidBody = false;  // send half the body, then drop the connection
    std::chrono::milliseconds stallMidBody{0};  // send half the body, then wait this long
    // Reset the connection instead of answering (the Linux server's library has sent the
    // head by then; the Windows server sends nothing).
    bool resetConnection = false;
    // streamChunks > 0: instead of body, streamChunk that many times with streamPause between,
    // without a length (the end of the connection ends the body); it stops early when the
    // client goes away or the server stops. An endless body, or one that trickles.
    std::string streamChunk;
    int streamChunks = 0;
    std::chrono::milliseconds streamPause{0};
};

using Handler = std::function<Reply(const RecordedRequest&)>;

enum class Scheme { Http, Https };

enum class Certificate {
    SelfSigned,   // a self-signed certificate for "localhost": ignorable errors only
    NonCaIssuer,  // a certificate issued by one that is not a CA: an error no client may ignore
    Expired,      // self-signed and out of date: ignorable errors only
};

class LoopbackServer {
  public:
    // host: the loopback address to listen on, "127.0.0.1" or another of 127.0.0.0/8.
    explicit LoopbackServer(Scheme scheme = Scheme::Http,
                            Certificate certificate = Certificate::SelfSigned,
                            std::string host = "127.0.0.1");
    ~LoopbackServer();  // stops the server, ends stalls, joins its threads
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool IsRunning() const;
    int Port() const;
    std::string BaseUrl() const;                   // "http://HOST:PORT" (or https)
    std::string Url(std::string_view path) const;  // BaseUrl() + path

    // Answers for an exact path (query ignored); HandleAll answers every other path (default:
    // 404 with an empty body). Handlers run on server threads.
    void Handle(const std::string& path, Handler handler);
    void Handle(const std::string& path, Reply reply);
    void HandleAll(Handler handler);
    void Redirect(const std::string& from, const std::string& to, int status = 302);

    std::vector<RecordedRequest> Requests() const;
    RecordedRequest LastRequest() const;  // an empty record when none came
    int RequestCount() const;
    int ConnectionCount() const;  // TCP connections accepted so far
    void ClearRecords();          // forgets requests and connections

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// A minimal HTTP proxy: forwards absolute-form requests and CONNECT tunnels to servers on
// 127.0.0.1 only, and records what it receives (with Proxy-Authorization) in arrival order.
// Given a required Proxy-Authorization value, it answers every request or CONNECT without
// exactly that value with 407 and closes the connection.
class LoopbackProxy {
  public:
    explicit LoopbackProxy(std::string requiredAuthorization = {});
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    int Port() const;
    std::string Address() const;  // "127.0.0.1:PORT"
    std::vector<RecordedRequest> Requests() const;
    int ConnectionCount() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// A 127.0.0.1 port on which nothing listens (connections to it are refused).
int UnusedLoopbackPort();

}  // namespace loopback
