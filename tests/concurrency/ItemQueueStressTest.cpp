/*
 * Checks ItemQueue under contention. Four pusher threads each push a block of 250000 consecutive
 * integers: pusher p pushes p*250000 up to p*250000+249999. At the same time, four popper threads
 * pop until a shared count reaches the total. At the end, every value must have been delivered
 * exactly once, the queue must be empty, and no popper may have seen any pusher's values go
 * backwards. A growth step of 65536 bytes makes the queue grow and compact while all eight threads
 * work on it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "concurrency/ItemQueue.h"

namespace {

// Several threads push disjoint runs of integers while others pop: every value comes out exactly
// once, and the values of each pusher come out in the order it pushed them.
TEST(ItemQueueStressTest, ConcurrentPushersAndPoppersDeliverEveryValueOnceInOrder) {
    constexpr int kPushers = 4;
    constexpr int kPoppers = 4;
    constexpr std::int32_t kPerPusher = 250000;
    // 4 * 250000 = 1000000 values, which fits in int32 and sizes the delivery counters.
    constexpr std::int32_t kTotal = kPushers * kPerPusher;

    ItemQueue queue;
    ASSERT_TRUE(queue.Initialize());
    queue.SetGrowthStep(65536);  // several growths and compactions along the way
    std::vector<std::atomic<int>> deliveries(kTotal);
    std::atomic<std::int32_t> popped{0};
    std::atomic<bool> outOfOrder{false};

    std::vector<std::thread> threads;
    for (int pusher = 0; pusher < kPushers; ++pusher) {
        threads.emplace_back([&, pusher] {
            for (std::int32_t i = 0; i < kPerPusher; ++i) {
                // A refused push is simply tried again until the queue accepts it.
                while (!queue.PushInteger(pusher * kPerPusher + i)) {
                }
            }
        });
    }
    for (int popper = 0; popper < kPoppers; ++popper) {
        threads.emplace_back([&] {
            std::vector<std::int32_t> lastSeen(kPushers, -1);
            // A failed pop only means the queue is empty for now, so the popper yields and checks
            // the shared count again.
            while (popped.load() < kTotal) {
                std::int32_t value = 0;
                if (!queue.PopInteger(value)) {
                    std::this_thread::yield();
                    continue;
                }
                popped.fetch_add(1);
                deliveries[value].fetch_add(1);
                // Recovers the pusher from the value, e.g. 600000 / 250000 = 2.
                const int pusher = value / kPerPusher;
                // lastSeen is local to each popper, so the order is checked within each popper's
                // own stream of values.
                if (value <= lastSeen[pusher]) {
                    outOfOrder.store(true);
                }
                lastSeen[pusher] = value;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    EXPECT_FALSE(outOfOrder.load());
    EXPECT_EQ(queue.GetCount(), 0);
    int wrong = 0;
    for (const std::atomic<int>& count : deliveries) {
        wrong += count.load() != 1 ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
