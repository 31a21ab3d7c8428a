#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "WebTestSupport.h"
#include "support/Platform.h"
#include "support/Sockets.h"
#include "web/RequestClient.h"
#include "web/WebRequest.h"

// Every answer is bounded in size and every request in its whole time, whatever a hostile or
// broken site sends; the bounds hold on both transports.

namespace {

using loopback::LoopbackServer;
using loopback::Reply;
using web_test::AsString;
using web_test::TextReply;
using namespace std::chrono_literals;

constexpr std::size_t kSmallLimit = 64 * 1024;

// Answers one connection with head, then chunk after chunk with a pause between them, until
// the client goes away or `chunks` have been sent.
class StreamingServer {
  public:
    StreamingServer(std::string head, std::string chunk, std::chrono::milliseconds pause,
                    int chunks)
        : listener_(loopback::ListenOnLoopback(port_)) {
        thread_ =
            std::jthread([this, head = std::move(head), chunk = std::move(chunk), pause, chunks] {
                const loopback::Socket connection = loopback::AcceptConnection(listener_);
                std::string request;
                while (request.find("\r\n\r\n") == std::string::npos) {
                    const std::string got = loopback::ReceiveSome(connection);
                    if (got.empty()) return;
                    request += got;
                }
                if (!connection.SendAll(head)) return;
                for (int i = 0; i < chunks && connection.SendAll(chunk); ++i) {
                    std::this_thread::sleep_for(pause);
                }
            });
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/page"; }

  private:
    int port_ = 0;
    loopback::Socket listener_;
    std::jthread thread_;
};

struct Outcome {
    std::string body;
    TransferFailure failure = TransferFailure::kOther;
};

Outcome Fetch(const std::string& url, WebRequestOptions options) {
    const RequestObject client = CreateRequestObject();
    options.requestObject = client;
    Outcome outcome;
    outcome.body = AsString(WebRequest(url, options));
    outcome.failure = client->LastFailure();
    return outcome;
}

const std::string kNoLengthHead = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";

TEST(WebRequestBounds, BodyLargerThanTheLimitFailsAsTooLarge) {
    LoopbackServer server;
    server.Handle("/exact", TextReply(std::string(kSmallLimit, 'e')));
    server.Handle("/over", TextReply(std::string(kSmallLimit + 1, 'o')));
    StreamingServer endless(kNoLengthHead, std::string(16 * 1024, 'x'), 0ms, 100000);
    struct Case {
        const char* what;
        std::string url;
        TransferFailure failure;
        std::size_t length;
    } const cases[] = {
        {"exactly the limit", server.Url("/exact"), TransferFailure::kNone, kSmallLimit},
        {"one byte over, length announced", server.Url("/over"), TransferFailure::kTooLarge, 0},
        // No length, data as fast as the connection carries, for up to 1.6 GB.
        {"endless body", endless.Url(), TransferFailure::kTooLarge, 0},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Fetch(c.url, {.maxBodyBytes = kSmallLimit});
        EXPECT_EQ(outcome.failure, c.failure) << c.what;
        EXPECT_EQ(outcome.body.size(), c.length) << c.what;
    }
}

// A body that trickles in faster than the phase time-out ends at the whole-request deadline;
// the same deadline holds when the site sets it for the process, as callers pass none.
TEST(WebRequestBounds, TricklingAnswerEndsAtTheDeadline) {
    // One byte every 200 ms for 30 s: each gap is far below the 1 s phase time-out.
    StreamingServer trickle(kNoLengthHead, "t", 200ms, 150);
    const Outcome outcome = Fetch(trickle.Url(), {.timeoutSeconds = 1, .deadlineMs = 1500});
    EXPECT_EQ(outcome.failure, TransferFailure::kTimedOut);
    EXPECT_EQ(outcome.body, "");

    const RequestBounds before = DefaultRequestBounds();
    SetDefaultRequestBounds({kSmallLimit, 1500});
    StreamingServer defaultTrickle(kNoLengthHead, "t", 200ms, 150);
    StreamingServer defaultEndless(kNoLengthHead, std::string(16 * 1024, 'x'), 0ms, 100000);
    EXPECT_EQ(Fetch(defaultTrickle.Url(), {.timeoutSeconds = 1}).failure,
              TransferFailure::kTimedOut);
    EXPECT_EQ(Fetch(defaultEndless.Url(), {}).failure, TransferFailure::kTooLarge);
    SetDefaultRequestBounds(before);
}

// The stop switch still ends a request that trickles, long before its deadline.
TEST(WebRequestBounds, StopSwitchEndsATricklingAnswer) {
    StreamingServer trickle(kNoLengthHead, "t", 200ms, 150);
    std::jthread stopper([] {
        std::this_thread::sleep_for(700ms);
        AbortAllWebRequests(true);
    });
    const Outcome outcome = Fetch(trickle.Url(), {.timeoutSeconds = 1});
    stopper.join();
    AbortAllWebRequests(false);
    EXPECT_EQ(outcome.failure, TransferFailure::kAborted);
}

// What a broken site sends beyond size and time: a redirect loop ends after a bounded number
// of hops, an oversized header line fails the request, and a gzip body comes back as it was
// sent (nothing asks for compression, so nothing inflates it).
TEST(WebRequestBounds, RedirectLoopHugeHeaderAndGzipBody) {
    LoopbackServer server;
    server.Redirect("/a", "/b");
    server.Redirect("/b", "/a");
    const std::string gzipped(
        "\x1F\x8B\x08\x00\x00\x00\x00\x00\x02\x03\xCB\x48\xCD\xC9\xC9\x07"
        "\x00\x86\xA6\x10\x36\x05\x00\x00\x00",
        25);  // "hello"
    Reply gzip = TextReply(gzipped);
    gzip.headers.push_back({"Content-Encoding", "gzip"});
    server.Handle("/gzip", gzip);
    StreamingServer hugeHeader("HTTP/1.1 200 OK\r\nX-Big: " + std::string(1024 * 1024, 'h') +
                                   "\r\nContent-Length: 2\r\n\r\nok",
                               "", 0ms, 0);

    EXPECT_EQ(Fetch(server.Url("/a"), {}).body, "");
    EXPECT_LE(server.RequestCount(), 11);
    Text head;
    const std::string afterHugeHeader = Fetch(hugeHeader.Url(), {.responseHeaders = &head}).body;
    if (loopback::RunsUnderWine()) {
        // Wine's WinHTTP cuts a long header line to its line buffer and reads on, so the head
        // stays small; Windows refuses a head over 64 KB, as curl refuses the line.
        EXPECT_EQ(afterHugeHeader, "ok");
        EXPECT_LT(head.Str().size(), std::size_t{64 * 1024});
    } else {
        EXPECT_EQ(afterHugeHeader, "");
    }
    EXPECT_EQ(Fetch(server.Url("/gzip"), {}).body, gzipped);
}

}  // namespace
