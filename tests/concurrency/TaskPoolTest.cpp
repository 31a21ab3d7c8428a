/*
 * Exercises TaskPool's lifecycle. Start settles a thread count and stack size; Submit and
 * SubmitAddress queue routines taking two int32 arguments. Stop, in one of four modes, either
 * drops or finishes queued tasks and either waits for the workers or returns at once. Routines
 * record into globals that SetUp resets, and a Gate holds a worker busy so the busy, idle and
 * queued counts and the kStopping state can be seen. Eventually polls these counts because workers
 * pick up tasks asynchronously.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "concurrency/TaskPool.h"

namespace {

using namespace std::chrono_literals;

// Task routines are plain functions, so what they record lives in globals that each test resets.
std::atomic<int> gRuns{0};
std::atomic<int> gBlockedReturned{0};
std::mutex gCallsLock;
std::vector<std::pair<std::int32_t, std::int32_t>> gCalls;

// Holds blocking tasks until opened.
class Gate {
  public:
    // The flag is set under the lock, so a waiter that checks it cannot miss the change. The
    // notify comes after the lock is released.
    void Open() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            open_ = true;
        }
        opened_.notify_all();
    }
    // Closing affects only later Pass calls. SetUp re-arms the gate that the previous TearDown
    // left open.
    void Close() {
        std::lock_guard<std::mutex> guard(lock_);
        open_ = false;
    }
    void Pass() {
        std::unique_lock<std::mutex> guard(lock_);
        // The predicate form survives spurious wakeups and returns at once when the gate is
        // already open.
        opened_.wait(guard, [this] { return open_; });
    }

  private:
    std::mutex lock_;
    std::condition_variable opened_;
    bool open_ = false;
};
Gate gGate;

void CountRun(std::int32_t, std::int32_t) {
    gRuns.fetch_add(1);
}

void RecordCall(std::int32_t argument1, std::int32_t argument2) {
    std::lock_guard<std::mutex> guard(gCallsLock);
    gCalls.emplace_back(argument1, argument2);
}

// The count rises only after the gate opens, so gBlockedReturned shows whether a Stop waited for
// this task to complete.
void BlockUntilOpened(std::int32_t, std::int32_t) {
    gGate.Pass();
    gBlockedReturned.fetch_add(1);
}

// Polls until `condition` holds; false after five seconds.
bool Eventually(const std::function<bool()>& condition) {
    // steady_clock keeps the five-second limit safe from wall-clock changes.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class TaskPoolTest : public ::testing::Test {
  protected:
    // The multi-case tests also call this directly at the start of each case, so it resets only
    // the globals and the gate, never the pool.
    void SetUp() override {
        gRuns = 0;
        gBlockedReturned = 0;
        gGate.Close();
        std::lock_guard<std::mutex> guard(gCallsLock);
        gCalls.clear();
    }
    // The gate opens first so any blocked worker can return; a waiting Stop would otherwise wait
    // on it.
    void TearDown() override {
        gGate.Open();
        pool.Stop(TaskPool::kDropAndWait);
    }

    // Starts one worker and keeps it busy with a blocking task, then queues `queued` counting
    // tasks.
    void OccupyOneWorker(int queued) {
        ASSERT_TRUE(pool.Start(1));
        ASSERT_TRUE(pool.Submit(BlockUntilOpened));
        // Waiting for one busy worker ensures the blocking task is already dequeued, so every
        // counting task submitted after it stays queued and the queued count is exact.
        ASSERT_TRUE(Eventually([&] { return pool.GetBusyCount() == 1; }));
        for (int i = 0; i < queued; ++i) {
            ASSERT_TRUE(pool.Submit(CountRun));
        }
        ASSERT_EQ(pool.GetQueuedCount(), queued);
    }

    TaskPool pool;
};

TEST_F(TaskPoolTest, StartSettlesTheThreadCountAndWaitsForEveryWorker) {
    struct Case {
        std::int32_t asked;
        std::int32_t started;
    };
    // kDefaultThreadCount settles to 5, and any count below 1 becomes 1. A second Start on a
    // running pool is refused and leaves the thread count alone.
    const Case cases[] = {{TaskPool::kDefaultThreadCount, 5}, {0, 1}, {-3, 1}, {10, 10}};
    for (const Case& c : cases) {
        ASSERT_TRUE(pool.Start(c.asked)) << c.asked;
        EXPECT_EQ(pool.GetState(), TaskPool::kRunning);
        EXPECT_EQ(pool.GetThreadCount(), c.started) << c.asked;
        EXPECT_EQ(pool.GetIdleCount(), c.started);
        EXPECT_TRUE(pool.IsIdle());
        EXPECT_FALSE(pool.Start(3));
        EXPECT_EQ(pool.GetThreadCount(), c.started);
        // Each case ends in kStopped, which lets the next case's Start succeed.
        ASSERT_TRUE(pool.Stop(TaskPool::kFinishAndWait));
        EXPECT_EQ(pool.GetState(), TaskPool::kStopped);
        EXPECT_EQ(pool.GetThreadCount(), 0);
    }
}

TEST_F(TaskPoolTest, StartRunsThePumpWhileItCreatesWorkers) {
    int pumped = 0;
    // Starting three workers must call the pump at least three times.
    ASSERT_TRUE(pool.Start(3, [&] { ++pumped; }));
    EXPECT_GE(pumped, 3);
}

// Zero stays zero. Other sizes rise to at least 8192 and round down to a multiple of 4096: -1 and
// 100 give 8192, 10000 gives 8192, and 12289 gives 12288.
TEST(TaskPoolStackTest, StackSizeHasAFloorAndFourKibibyteSteps) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 0},        {100, 8192},    {-1, 8192},    {8192, 8192},
        {10000, 8192}, {12288, 12288}, {12289, 12288}};
    for (const auto& [asked, settled] : cases) {
        EXPECT_EQ(TaskPool::SettleStackSize(asked), settled) << asked;
    }
}

TEST_F(TaskPoolTest, WorkersWithTheSmallestStackRunTasks) {
    // An empty pump, and a stack of 100, which settles to the 8192 floor.
    ASSERT_TRUE(pool.Start(2, {}, 100));
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(pool.Submit(CountRun));
    }
    ASSERT_TRUE(pool.Stop(TaskPool::kFinishAndWait));
    EXPECT_EQ(gRuns.load(), 10);
}

TEST_F(TaskPoolTest, CountsShowBusyAndIdleWorkers) {
    ASSERT_TRUE(pool.Start(10));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(pool.Submit(BlockUntilOpened));
    }
    // Three blocked tasks on ten workers give 3 busy, 7 idle and none queued. Opening the gate
    // returns all ten to idle.
    ASSERT_TRUE(Eventually([&] { return pool.GetBusyCount() == 3; }));
    EXPECT_EQ(pool.GetIdleCount(), 7);
    EXPECT_EQ(pool.GetQueuedCount(), 0);
    EXPECT_FALSE(pool.IsIdle());
    gGate.Open();
    ASSERT_TRUE(Eventually([&] { return pool.IsIdle(); }));
    EXPECT_EQ(pool.GetIdleCount(), 10);
    EXPECT_EQ(gBlockedReturned.load(), 3);
}

TEST_F(TaskPoolTest, RoutinesGetTheirArgumentsAndRunInOrderPosted) {
    ASSERT_TRUE(pool.Start(1));
    // A left-out second argument arrives as 0. With one worker, tasks run in submission order, so
    // entry i + 3 holds (i, i).
    ASSERT_TRUE(pool.Submit(RecordCall, 7, 9));
    ASSERT_TRUE(pool.Submit(RecordCall, 7));
    ASSERT_TRUE(pool.SubmitAddress(ToInt(RecordCall), -1, 2));
    for (std::int32_t i = 0; i < 50; ++i) {
        ASSERT_TRUE(pool.Submit(RecordCall, i, i));
    }
    ASSERT_TRUE(pool.Stop(TaskPool::kFinishAndWait));
    std::lock_guard<std::mutex> guard(gCallsLock);
    ASSERT_EQ(gCalls.size(), 53u);
    EXPECT_EQ(gCalls[0], std::make_pair(7, 9));
    EXPECT_EQ(gCalls[1], std::make_pair(7, 0));
    EXPECT_EQ(gCalls[2], std::make_pair(-1, 2));
    for (std::int32_t i = 0; i < 50; ++i) {
        EXPECT_EQ(gCalls[static_cast<std::size_t>(i) + 3], std::make_pair(i, i));
    }
}

TEST_F(TaskPoolTest, SubmitIsRefusedWhenStoppedOrForAnUnknownRoutine) {
    // Before Start, even a registered routine is refused. After Start, number 0, an unregistered
    // number and nullptr are all refused without queuing anything.
    EXPECT_FALSE(pool.SubmitAddress(ToInt(CountRun)));
    EXPECT_FALSE(pool.Submit(CountRun));
    ASSERT_TRUE(pool.Start(2));
    EXPECT_FALSE(pool.SubmitAddress(0));
    EXPECT_FALSE(pool.SubmitAddress(0x7FFFFFF0));
    EXPECT_FALSE(pool.Submit(nullptr));
    EXPECT_EQ(pool.GetQueuedCount(), 0);
    EXPECT_TRUE(pool.SubmitAddress(ToInt(CountRun)));
    ASSERT_TRUE(pool.Stop(TaskPool::kFinishAndWait));
    EXPECT_EQ(gRuns.load(), 1);
}

// A pool never started reports success for every stop form and for waiting.
TEST_F(TaskPoolTest, StopOnAPoolNeverStartedSucceedsAtOnce) {
    EXPECT_TRUE(pool.Stop(TaskPool::kDropAndWait));
    EXPECT_TRUE(pool.Stop(TaskPool::kFinishAndWait, 10));
    EXPECT_TRUE(pool.WaitUntilStopped(10));
}

// Each mode with one running and twenty queued tasks: the running task always completes; the
// queued ones run only in the finishing modes; only the waiting modes wait for the workers.
TEST_F(TaskPoolTest, EachStopModeTreatsQueuedTasksAsItSays) {
    // waits says whether Stop blocks until the busy worker returns. queuedRuns is how many of the
    // 20 counting tasks run.
    struct Case {
        std::int32_t mode;
        bool waits;
        int queuedRuns;
    };
    const Case cases[] = {
        {TaskPool::kDropAndWait, true, 0},
        {TaskPool::kFinishAndWait, true, 20},
        {TaskPool::kDropNoWait, false, 0},
        {TaskPool::kFinishNoWait, false, 20},
        {7, true, 0},  // any other mode counts as dropping and waiting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each case needs fresh globals and a closed gate, since the previous case opened the gate
        // and ran tasks.
        SetUp();
        OccupyOneWorker(20);
        bool stopped = false;
        // Stop runs on its own thread because the waiting modes block until the gate opens.
        std::thread stopper([&] { stopped = pool.Stop(c.mode); });
        if (c.waits) {
            ASSERT_TRUE(Eventually([&] { return pool.GetState() == TaskPool::kStopping; }));
            std::this_thread::sleep_for(20ms);  // Stop must still be waiting for the worker
            EXPECT_EQ(gBlockedReturned.load(), 0);
        } else {
            // A non-waiting Stop returns true at once with the pool still kStopping. Start is
            // refused, and a short WaitUntilStopped times out while the task holds the worker.
            stopper.join();
            EXPECT_TRUE(stopped);
            EXPECT_EQ(pool.GetState(), TaskPool::kStopping);
            EXPECT_FALSE(pool.Start(1));
            EXPECT_FALSE(pool.WaitUntilStopped(20));
        }
        gGate.Open();
        if (c.waits) {
            stopper.join();
            EXPECT_TRUE(stopped);
        }
        // Every mode ends the same way: kStopped, no threads, an empty queue, and the running task
        // returned exactly once.
        ASSERT_TRUE(pool.WaitUntilStopped(5000));
        EXPECT_EQ(gBlockedReturned.load(), 1);
        EXPECT_EQ(gRuns.load(), c.queuedRuns);
        EXPECT_EQ(pool.GetState(), TaskPool::kStopped);
        EXPECT_EQ(pool.GetThreadCount(), 0);
        EXPECT_EQ(pool.GetQueuedCount(), 0);
        EXPECT_FALSE(pool.Submit(CountRun));
    }
}

TEST_F(TaskPoolTest, WaitingStopGivesUpAfterItsTimeLimitWhileATaskRuns) {
    for (const bool withPump : {false, true}) {
        SCOPED_TRACE(withPump);
        SetUp();
        OccupyOneWorker(0);
        int pumped = 0;
        const TaskPool::PumpStep pump = [&] { ++pumped; };
        const std::int64_t before = NowMilliseconds();
        // With a 100 ms limit, Stop gives up and returns false after at least 100 ms, leaving the
        // pool kStopping. The pump runs during that wait only when one is passed.
        EXPECT_FALSE(pool.Stop(TaskPool::kDropAndWait, 100, withPump ? pump : nullptr));
        EXPECT_GE(NowMilliseconds() - before, 100);
        EXPECT_EQ(pumped > 0, withPump);
        EXPECT_EQ(pool.GetState(), TaskPool::kStopping);
        EXPECT_EQ(gBlockedReturned.load(), 0);
        gGate.Open();
        ASSERT_TRUE(pool.WaitUntilStopped(5000));
        EXPECT_EQ(gBlockedReturned.load(), 1);
    }
}

// A pool stopped by finishing can start again with a new thread count. Runs accumulate across both
// starts: 1 + 100 = 101.
TEST_F(TaskPoolTest, StoppedPoolStartsAgain) {
    ASSERT_TRUE(pool.Start(2));
    ASSERT_TRUE(pool.Submit(CountRun));
    ASSERT_TRUE(pool.Stop(TaskPool::kFinishAndWait));
    ASSERT_TRUE(pool.Start(3));
    EXPECT_EQ(pool.GetThreadCount(), 3);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(pool.Submit(CountRun));
    }
    ASSERT_TRUE(pool.Stop(TaskPool::kFinishAndWait));
    EXPECT_EQ(gRuns.load(), 101);
}

// Four workers sharing 2000 tasks must run each exactly once, with none lost or doubled.
TEST_F(TaskPoolTest, ManyWorkersRunEveryTaskOnce) {
    ASSERT_TRUE(pool.Start(4));
    for (int i = 0; i < 2000; ++i) {
        ASSERT_TRUE(pool.Submit(CountRun));
    }
    ASSERT_TRUE(pool.Stop(TaskPool::kFinishAndWait));
    EXPECT_EQ(gRuns.load(), 2000);
}

TEST_F(TaskPoolTest, DestroyingARunningPoolReturnsWithoutWaitingForItsWorkers) {
    auto doomed = std::make_unique<TaskPool>();
    ASSERT_TRUE(doomed->Start(3));
    ASSERT_TRUE(doomed->Submit(BlockUntilOpened));
    ASSERT_TRUE(doomed->Submit(BlockUntilOpened));
    ASSERT_TRUE(Eventually([&] { return doomed->GetBusyCount() == 2; }));
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(doomed->Submit(CountRun));
    }
    // Destruction returns while two tasks are still blocked and five wait in the queue.
    doomed.reset();
    EXPECT_EQ(gBlockedReturned.load(), 0);
    // The workers finish their tasks after the pool is gone and leave without touching it.
    gGate.Open();
    // Both blocked tasks still complete after their pool is destroyed.
    ASSERT_TRUE(Eventually([] { return gBlockedReturned.load() == 2; }));
    std::this_thread::sleep_for(50ms);  // let the workers run their way out
}

}  // namespace
