#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "WebTestSupport.h"
#include "support/Platform.h"
#include "support/Sockets.h"
#include "web/WebRequest.h"

namespace {

using loopback::LoopbackServer;
using loopback::Reply;
using web_test::AsString;
using web_test::TextReply;
using namespace std::chrono_literals;

class WebRequestFailureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.IsRunning());
        server_.Handle("/page", TextReply("page body"));
        server_.HandleAll([](const loopback::RecordedRequest&) { return TextReply("anything"); });
    }
    void TearDown() override { AbortAllWebRequests(false); }

    // An answer that comes only after the given wait.
    void HandleLate(const std::string& path, std::chrono::milliseconds delay) {
        Reply reply = TextReply("late body");
        reply.delay = delay;
        server_.Handle(path, reply);
    }

    LoopbackServer server_;
};

TEST_F(WebRequestFailureTest, FailedRequestWritesEmptyResults) {
    const std::string url =
        "http://127.0.0.1:" + std::to_string(loopback::UnusedLoopbackPort()) + "/x";
    Text cookies = "a=1";
    Text returned = "stale";
    Text responseHeaders = "stale";
    int status = -1;
    EXPECT_EQ(AsString(WebRequest(url, {.cookies = &cookies,
                                        .returnedCookies = &returned,
                                        .responseHeaders = &responseHeaders,
                                        .status = &status})),
              "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(responseHeaders, Text(""));
    // Merging still runs, on an empty set of new cookies.
    EXPECT_EQ(returned, Text("a=1"));
    EXPECT_EQ(cookies, Text("a=1"));
}

TEST_F(WebRequestFailureTest, MalformedAddressesGiveAnEmptyBody) {
    const std::string port = std::to_string(server_.Port());
    const std::string urls[] = {
        "",
        "127.0.0.1:" + port + "/page",  // no scheme
        "ftp://127.0.0.1:" + port + "/page",
        "file:///etc/hostname",
        "http://\xD5\xC5\xC8\xFD/page",  // a host name is never escaped
        "http://",
        "https://127.0.0.1:" + port + "/page",  // TLS to a plain server
        "http://127.0.0.1:99999/page",
    };
    for (const std::string& url : urls) {
        int status = -1;
        EXPECT_EQ(AsString(WebRequest(url, {.status = &status, .timeoutSeconds = 1})), "") << url;
        EXPECT_EQ(status, 0) << url;
    }
}

TEST_F(WebRequestFailureTest, ConnectionDroppedMidBodyGivesEmptyBody) {
    Reply reply = TextReply(std::string(20000, 'x'));
    reply.closeMidBody = true;
    server_.Handle("/cut", reply);
    int status = -1;
    EXPECT_EQ(AsString(WebRequest(server_.Url("/cut"), {.status = &status})), "");
    EXPECT_EQ(status, 0);
}

// Answers one request with exactly the given bytes, then closes the connection.
std::string RequestRawAnswer(const std::string& answer, int& status) {
    int port = 0;
    const loopback::Socket listener = loopback::ListenOnLoopback(port);
    std::jthread server([&] {
        const loopback::Socket connection = loopback::AcceptConnection(listener);
        std::string request;
        while (request.find("\r\n\r\n") == std::string::npos) {
            const std::string got = loopback::ReceiveSome(connection);
            if (got.empty()) return;
            request += got;
        }
        connection.SendAll(answer);
    });
    const RequestObject client = CreateRequestObject();
    return AsString(WebRequest("http://127.0.0.1:" + std::to_string(port) + "/page",
                               {.status = &status, .requestObject = client}));
}

// A connection closed inside the header block cuts the response short, as one closed inside
// the body does, whatever the lines that did arrive promise.
TEST_F(WebRequestFailureTest, ConnectionDroppedInsideTheHeaderBlockFails) {
    const std::string cutShort[] = {
        "HTTP/1.1 200 OK\r\nX-A: 1",
        "HTTP/1.1 301 \r\nContent-Length: 0\r\n",  // only the empty line is missing
        "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r",
    };
    for (const std::string& answer : cutShort) {
        // Wine's WinHTTP takes a connection closed inside the header block for the end of the
        // head and gives the answer as whole; the transport cannot tell the two apart.
        if (loopback::RunsUnderWine()) continue;
        int status = -1;
        EXPECT_EQ(RequestRawAnswer(answer, status), "") << answer;
        EXPECT_EQ(status, 0) << answer;
    }
    int status = -1;
    EXPECT_EQ(RequestRawAnswer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", status), "ok");
    EXPECT_EQ(status, 200);
    // No length: the body runs to the close, also when it is empty.
    EXPECT_EQ(RequestRawAnswer("HTTP/1.1 204 No Content\r\n\r\n", status), "");
    EXPECT_EQ(status, 204);
}

// A status line without a status code gives status 0, and status 0 always comes with an empty
// body, whatever body the lines after it frame.
TEST_F(WebRequestFailureTest, AnswerWithoutAStatusCodeFails) {
    const std::string noStatusCode[] = {
        "HTTP/200\xCF\xD1 0 OK\r\nContent-Length: 5\r\n\r\nhello",
        "HTTP/200 OK\r\nContent-Length: 5\r\n\r\nhello",
    };
    for (const std::string& answer : noStatusCode) {
        int status = -1;
        EXPECT_EQ(RequestRawAnswer(answer, status), "") << answer;
        EXPECT_EQ(status, 0) << answer;
    }
}

// Each case waits on a server that answers only after 1.5 s. Run side by side to keep the
// test short.
TEST_F(WebRequestFailureTest, TimeoutVariants) {
    HandleLate("/late", 1500ms);
    struct Case {
        int timeoutSeconds;
        bool answered;
    } const cases[] = {{1, false}, {0, true}, {-5, true}, {-1, true}, {2, true}};
    std::string bodies[std::size(cases)];
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            threads.emplace_back([&, i] {
                bodies[i] = AsString(
                    WebRequest(server_.Url("/late"), {.timeoutSeconds = cases[i].timeoutSeconds}));
            });
        }
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(bodies[i], cases[i].answered ? "late body" : "") << cases[i].timeoutSeconds;
    }
}

TEST_F(WebRequestFailureTest, MinusOneKeepsTheTimeoutsOfAGivenClient) {
    HandleLate("/late", 1500ms);
    const RequestObject client = CreateRequestObject();
    WebRequest(server_.Url("/page"), {.timeoutSeconds = 1, .requestObject = client});
    EXPECT_EQ(
        AsString(WebRequest(server_.Url("/late"), {.timeoutSeconds = -1, .requestObject = client})),
        "");
}

TEST_F(WebRequestFailureTest, TimeoutBoundsSilenceNotTheWholeTransfer) {
    // A body that stops half way for longer than the time-out is given up.
    Reply stalled = TextReply(std::string(4000, 's'));
    stalled.stallMidBody = 3000ms;
    server_.Handle("/stalled", stalled);
    EXPECT_EQ(AsString(WebRequest(server_.Url("/stalled"), {.timeoutSeconds = 1})), "");

    // Two pauses shorter than the time-out, together longer than it: the page arrives.
    Reply slow = TextReply(std::string(4000, 'w'));
    slow.delay = 1200ms;
    slow.stallMidBody = 1200ms;
    server_.Handle("/slow", slow);
    EXPECT_EQ(AsString(WebRequest(server_.Url("/slow"), {.timeoutSeconds = 2})),
              std::string(4000, 'w'));
}

TEST_F(WebRequestFailureTest, AbortSwitchEndsRequestsInFlightAndRefusesNewOnes) {
    HandleLate("/late", 10s);
    std::string bodies[3] = {"unset", "unset", "unset"};
    {
        std::vector<std::jthread> threads;
        for (std::string& body : bodies) {
            threads.emplace_back([&] { body = AsString(WebRequest(server_.Url("/late"))); });
        }
        while (server_.RequestCount() < 3) std::this_thread::sleep_for(10ms);
        AbortAllWebRequests(true);
        EXPECT_TRUE(WebRequestsAborted());
    }
    for (const std::string& body : bodies) EXPECT_EQ(body, "");

    EXPECT_EQ(AsString(WebRequest(server_.Url("/page"))), "");
    AbortAllWebRequests(false);
    EXPECT_EQ(AsString(WebRequest(server_.Url("/page"))), "page body");
}

}  // namespace
