#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "WebTestSupport.h"
#include "web/WebRequest.h"

namespace {

using loopback::LoopbackServer;
using web_test::AsString;
using web_test::TextReply;

// Many requests at once from several threads, on their own clients and on one shared client,
// each getting its own page back whole.
TEST(WebRequestThreads, ConcurrentRequestsGetTheirOwnAnswers) {
    LoopbackServer server;
    server.HandleAll([](const loopback::RecordedRequest& request) {
        return TextReply("answer to " + request.path + std::string(3000, '.'));
    });
    const RequestObject shared = CreateRequestObject();
    constexpr int kThreads = 6;
    constexpr int kRequests = 15;
    std::atomic<int> wrong{0};
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kRequests; ++i) {
                    const std::string path = "/t" + std::to_string(t) + "/" + std::to_string(i);
                    WebRequestOptions options;
                    if (i % 5 == 0) options.requestObject = shared;
                    Text cookies = "n=" + std::to_string(i);
                    options.cookies = &cookies;
                    const std::string body = AsString(WebRequest(server.Url(path), options));
                    if (body != "answer to " + path + std::string(3000, '.')) ++wrong;
                }
            });
        }
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(server.RequestCount(), kThreads * kRequests);
}

// Ten workers, as the download pool has, each on its own thread's client: kept connections
// mean no more than one connection per worker over a thousand requests to one site.
TEST(WebRequestThreads, TenWorkersKeepAtMostTenConnectionsToOneSite) {
    LoopbackServer server;
    server.HandleAll([](const loopback::RecordedRequest&) { return TextReply("chapter"); });
    constexpr int kWorkers = 10;
    constexpr int kRequestsEach = 100;
    std::atomic<int> wrong{0};
    {
        std::vector<std::jthread> workers;
        for (int w = 0; w < kWorkers; ++w) {
            workers.emplace_back([&, w] {
                for (int i = 0; i < kRequestsEach; ++i) {
                    const std::string path = "/" + std::to_string(w) + "/" + std::to_string(i);
                    if (AsString(WebRequest(server.Url(path))) != "chapter") ++wrong;
                }
            });
        }
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(server.RequestCount(), kWorkers * kRequestsEach);
    EXPECT_LE(server.ConnectionCount(), kWorkers);
}

}  // namespace
