// The item queue beside a std::deque under a std::mutex, and the task pool beside one thread per
// task.
#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "concurrency/ItemQueue.h"
#include "concurrency/TaskPool.h"

namespace {

// Offers the same PushInteger and PopInteger calls as ItemQueue, so the templates below drive both
// alike; one mutex guards every call.
class LockedDeque {
  public:
    bool PushInteger(std::int32_t value) {
        std::lock_guard<std::mutex> guard(lock_);
        items_.push_back(value);
        return true;
    }
    // On an empty deque it writes 0 to value and returns false.
    bool PopInteger(std::int32_t& value) {
        std::lock_guard<std::mutex> guard(lock_);
        if (items_.empty()) {
            value = 0;
            return false;
        }
        value = items_.front();
        items_.pop_front();
        return true;
    }

  private:
    std::mutex lock_;
    std::deque<std::int32_t> items_;
};

// The function-local statics run Initialize once, on the first call from any thread; its result is
// kept only to make that happen.
ItemQueue& SharedItemQueue() {
    static ItemQueue queue;
    static const bool initialised = queue.Initialize();
    (void)initialised;
    return queue;
}

// Every benchmark thread gets this one deque, so the four-thread runs contend on its mutex.
LockedDeque& SharedDeque() {
    static LockedDeque deque;
    return deque;
}

// One push and one pop per iteration; with several threads all share one queue.
template <typename Queue>
void PushPopOne(benchmark::State& state, Queue& queue) {
    std::int32_t value = 0;
    // Each thread's pop follows its own completed push, so the shared deque holds an item for
    // every pop.
    for (auto _ : state) {
        queue.PushInteger(state.thread_index());
        queue.PopInteger(value);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ItemQueuePushPop(benchmark::State& state) {
    PushPopOne(state, SharedItemQueue());
}
void BM_DequePushPop(benchmark::State& state) {
    PushPopOne(state, SharedDeque());
}
// Each benchmark runs at one and at four threads, timed by wall clock.
BENCHMARK(BM_ItemQueuePushPop)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_DequePushPop)->Threads(1)->Threads(4)->UseRealTime();

// A burst: 10,000 pushes, then 10,000 pops (growth and compaction included).
template <typename Queue>
void PushPopBurst(benchmark::State& state, Queue& queue) {
    constexpr std::int32_t kBurst = 10000;
    std::int32_t value = 0;
    // With four threads up to 40,000 items wait in the shared queue at once.
    for (auto _ : state) {
        for (std::int32_t i = 0; i < kBurst; ++i) {
            queue.PushInteger(i);
        }
        for (std::int32_t i = 0; i < kBurst; ++i) {
            queue.PopInteger(value);
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}

void BM_ItemQueueBurst(benchmark::State& state) {
    PushPopBurst(state, SharedItemQueue());
}
void BM_DequeBurst(benchmark::State& state) {
    PushPopBurst(state, SharedDeque());
}
BENCHMARK(BM_ItemQueueBurst)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_DequeBurst)->Threads(1)->Threads(4)->UseRealTime();

// Counts tasks run across all iterations and is never reset, so each iteration measures against a
// target taken from the current count.
std::atomic<std::int64_t> gTasksRun{0};

void EmptyTask(std::int32_t, std::int32_t) {
    gTasksRun.fetch_add(1, std::memory_order_relaxed);
}

constexpr int kTasksPerIteration = 1000;

// Submit-to-run: 1,000 empty tasks on a running pool of four workers, until all have run.
void BM_TaskPoolEmptyTasks(benchmark::State& state) {
    TaskPool pool;
    pool.Start(4);
    for (auto _ : state) {
        // For example, after two iterations the count is 2,000 and this iteration waits until
        // 3,000.
        const std::int64_t target = gTasksRun.load() + kTasksPerIteration;
        for (int i = 0; i < kTasksPerIteration; ++i) {
            pool.Submit(EmptyTask);
        }
        // The submitting thread spins until the workers have run all 1,000 tasks, so the iteration
        // covers the whole submit-to-run path.
        while (gTasksRun.load() < target) {
            std::this_thread::yield();
        }
    }
    pool.Stop(TaskPool::kFinishAndWait);
    state.SetItemsProcessed(state.iterations() * kTasksPerIteration);
}
BENCHMARK(BM_TaskPoolEmptyTasks)->UseRealTime();

// The same tasks, one std::thread each, four at a time.
void BM_ThreadPerTask(benchmark::State& state) {
    for (auto _ : state) {
        // 1,000 is a multiple of 4, so 250 rounds start and join exactly 1,000 threads, matching
        // the items reported.
        for (int i = 0; i < kTasksPerIteration; i += 4) {
            std::vector<std::thread> threads;
            for (int j = 0; j < 4; ++j) {
                threads.emplace_back(EmptyTask, 0, 0);
            }
            for (std::thread& thread : threads) {
                thread.join();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kTasksPerIteration);
}
BENCHMARK(BM_ThreadPerTask)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
