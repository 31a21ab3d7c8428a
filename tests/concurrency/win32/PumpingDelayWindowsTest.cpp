// The pumping wait on a thread with a message queue: messages reach the pump during the wait,
// and a plain wait leaves them queued.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "concurrency/PumpingDelay.h"

namespace {

constexpr UINT kTestMessage = WM_APP + 7;

// Gives the calling thread its message queue, so messages can be posted to it.
DWORD ThreadWithQueue() {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    return GetCurrentThreadId();
}

TEST(PumpingDelayWindows, MessagesPostedBeforeAndDuringTheWaitReachThePump) {
    const DWORD self = ThreadWithQueue();
    ASSERT_TRUE(PostThreadMessageW(self, kTestMessage, 1, 0));
    std::thread poster([self] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostThreadMessageW(self, kTestMessage, 2, 0);
    });
    WPARAM seen = 0;
    EXPECT_TRUE(PumpingDelay(500, kDelayMilliseconds, [&seen] {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == kTestMessage) seen |= message.wParam;
        }
    }));
    poster.join();
    EXPECT_EQ(seen, 3u);
}

TEST(PumpingDelayWindows, APlainWaitLeavesMessagesQueued) {
    const DWORD self = ThreadWithQueue();
    ASSERT_TRUE(PostThreadMessageW(self, kTestMessage, 4, 0));
    EXPECT_TRUE(PumpingDelay(20));
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, kTestMessage, kTestMessage, PM_REMOVE));
    EXPECT_EQ(message.wParam, 4u);
}

}  // namespace
