#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "WebTestSupport.h"
#include "support/IsolatedNetwork.h"
#include "support/SilentNameServer.h"
#include "web/WebRequest.h"

// Requests whose name lookup never ends. Each test runs again inside a network of its own, where
// the only name server takes queries and never answers; there only the stop switch and the
// request's time-out can end a request.
namespace {

using loopback::IsolatedOutcome;
using loopback::LoopbackServer;
using web_test::AsString;
using web_test::TextReply;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kUnresolvableUrl = "http://novel-site.test/book/1.html";
constexpr auto kIsolatedRunLimit = 120s;
// A silent name server holds a lookup for minutes, and an ended request returns at once: a
// request still running this long after it was told to end is waiting for its lookup.
constexpr auto kHangBound = 10s;

std::string CurrentTestName() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(test->test_suite_name()) + "." + test->name();
}

void RunThisTestIsolated() {
    const loopback::IsolatedRun run =
        loopback::RunTestIsolated(CurrentTestName(), kIsolatedRunLimit);
    if (run.outcome == IsolatedOutcome::Unavailable) {
        GTEST_SKIP() << "cannot make a network of the test's own: " << run.output;
    }
    EXPECT_TRUE(run.outcome == IsolatedOutcome::Passed) << run.output;
}

// Ends the isolated copy at once: a stuck request's thread can be neither joined nor left.
[[noreturn]] void EndStuck(const char* what) {
    ADD_FAILURE() << what << " still waits for its name lookup " << kHangBound.count()
                  << " s after it was told to end";
    std::cout.flush();
    std::fflush(nullptr);
    std::_Exit(1);
}

// Waits until done() holds, or the bound passes; false then.
template <typename Condition>
bool WaitUntil(Condition done, Clock::duration bound) {
    const Clock::time_point deadline = Clock::now() + bound;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class WebRequestNameLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!loopback::InsideIsolatedNetwork()) return;
        if (std::optional<std::string> failure = loopback::PrepareIsolatedNetwork()) {
            std::cout << *failure << std::endl;
            std::_Exit(loopback::kIsolationUnavailableExit);
        }
        nameServer_ = std::make_unique<loopback::SilentNameServer>();
        ASSERT_TRUE(nameServer_->IsListening());
    }
    void TearDown() override { AbortAllWebRequests(false); }

    // Waits until the name server has seen the given number of lookups.
    bool LookupsSeen(int count) const {
        return WaitUntil([&] { return nameServer_->LookupCount() >= count; }, kHangBound);
    }

    std::unique_ptr<loopback::SilentNameServer> nameServer_;
};

// Ten requests in their lookup, as ten chapter downloads at the moment the window closes: the
// stop switch ends every one of them, and each thread's client serves its next request.
TEST_F(WebRequestNameLookup, StopSwitchEndsRequestsWaitingForTheirLookup) {
    if (!loopback::InsideIsolatedNetwork()) return RunThisTestIsolated();
    LoopbackServer server;
    server.Handle("/page", TextReply("page body"));
    constexpr int kRequests = 10;
    std::string stalledBodies[kRequests];
    std::string laterBodies[kRequests];
    std::atomic<int> ended{0};
    std::latch switchedOff(1);
    std::vector<std::jthread> threads;
    for (int i = 0; i < kRequests; ++i) {
        threads.emplace_back([&, i] {
            stalledBodies[i] = AsString(WebRequest(kUnresolvableUrl));
            ++ended;
            switchedOff.wait();
            laterBodies[i] = AsString(WebRequest(server.Url("/page")));
        });
    }
    ASSERT_TRUE(LookupsSeen(kRequests)) << nameServer_->LookupCount();
    EXPECT_EQ(ended.load(), 0);

    const Clock::time_point abortedAt = Clock::now();
    AbortAllWebRequests(true);
    if (!WaitUntil([&] { return ended.load() == kRequests; }, kHangBound))
        EndStuck("a stopped request");
    std::cout
        << "all ten ended "
        << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - abortedAt).count()
        << " ms after the stop" << std::endl;
    AbortAllWebRequests(false);
    switchedOff.count_down();
    threads.clear();
    for (int i = 0; i < kRequests; ++i) {
        EXPECT_EQ(stalledBodies[i], "") << i;
        EXPECT_EQ(laterBodies[i], "page body") << i;
    }
}

// The request's time-out bounds its lookup too, on a fresh client and on one handed in.
TEST_F(WebRequestNameLookup, TimeoutEndsARequestWaitingForItsLookup) {
    if (!loopback::InsideIsolatedNetwork()) return RunThisTestIsolated();
    const RequestObject client = CreateRequestObject();
    ASSERT_TRUE(client);
    WebRequestOptions options[2];
    options[0].timeoutSeconds = 1;
    options[1].timeoutSeconds = 1;
    options[1].requestObject = client;
    std::string bodies[2] = {"unset", "unset"};
    int statuses[2] = {-1, -1};
    std::atomic<int> ended{0};
    std::vector<std::jthread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&, i] {
            options[i].status = &statuses[i];
            bodies[i] = AsString(WebRequest(kUnresolvableUrl, options[i]));
            ++ended;
        });
    }
    if (!WaitUntil([&] { return ended.load() == 2; }, 1s + kHangBound))
        EndStuck("a request past its time-out");
    threads.clear();
    EXPECT_GE(nameServer_->LookupCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(bodies[i], "") << i;
        EXPECT_EQ(statuses[i], 0) << i;
    }
}

}  // namespace
