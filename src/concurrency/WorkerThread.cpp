#include <pthread.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

#include "concurrency/TaskPool.h"
#include "concurrency/TaskPoolShared.h"
#include "text/RoutineRegistry.h"

namespace {

struct WorkerStart {
    std::shared_ptr<TaskPoolShared> shared;
    std::uint64_t run;
};

// Counts the worker in, unless its run has ended or the pool is stopping before it began.
bool EnterRun(TaskPoolShared& shared, std::uint64_t run) {
    {
        std::lock_guard<std::mutex> guard(shared.lock);
        const std::int32_t state = shared.state.load();
        if (shared.run != run || (state != TaskPool::kStarting && state != TaskPool::kRunning)) {
            return false;
        }
        shared.threadCount.fetch_add(1);
    }
    shared.changed.notify_all();
    return true;
}

// The last worker out closes the channel, drops what is still queued and marks the pool stopped.
void LeaveRun(TaskPoolShared& shared) {
    {
        std::lock_guard<std::mutex> guard(shared.lock);
        if (shared.threadCount.fetch_sub(1) != 1) {
            return;
        }
        shared.CloseChannel();
        shared.accepting.store(0);
        shared.busyCount.store(0);
        shared.queuedCount.store(0);
        shared.state.store(TaskPool::kStopped);
    }
    shared.changed.notify_all();
}

// Takes packets until a stop packet, a closed channel or a stop that drops the queue. A task
// packet taken after such a stop is dropped without running.
void WorkerLoop(TaskPoolShared& shared, std::uint64_t run) {
    if (!EnterRun(shared, run)) {
        return;
    }
    TaskPacket packet{};
    while (shared.Take(run, packet) && shared.accepting.load() == 1 && !IsStopPacket(packet)) {
        shared.busyCount.fetch_add(1);
        shared.queuedCount.fetch_sub(1);
        if (TaskRoutine routine = RoutineFromNumber(packet.routine)) {
            routine(packet.argument1, packet.argument2);
        }
        shared.busyCount.fetch_sub(1);
    }
    LeaveRun(shared);
}

extern "C" void* RunWorkerThread(void* argument) {
    const std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(argument));
    WorkerLoop(*start->shared, start->run);
    return nullptr;
}

class ThreadAttributes {
  public:
    ThreadAttributes() { valid_ = pthread_attr_init(&attributes_) == 0; }
    ~ThreadAttributes() {
        if (valid_) {
            pthread_attr_destroy(&attributes_);
        }
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;

    bool Prepare(std::int32_t stackSize) {
        if (!valid_ || pthread_attr_setdetachstate(&attributes_, PTHREAD_CREATE_DETACHED) != 0) {
            return false;
        }
        if (stackSize == 0) {
            return true;
        }
        const auto minimum = static_cast<std::size_t>(PTHREAD_STACK_MIN);
        const std::size_t size = std::max(static_cast<std::size_t>(stackSize), minimum);
        return pthread_attr_setstacksize(&attributes_, size) == 0;
    }
    const pthread_attr_t* Get() const { return &attributes_; }

  private:
    pthread_attr_t attributes_{};
    bool valid_ = false;
};

}  // namespace

bool StartWorkerThread(std::shared_ptr<TaskPoolShared> shared, std::uint64_t run,
                       std::int32_t stackSize) {
    ThreadAttributes attributes;
    if (!attributes.Prepare(stackSize)) {
        return false;
    }
    auto start = std::make_unique<WorkerStart>(WorkerStart{std::move(shared), run});
    pthread_t thread{};
    if (pthread_create(&thread, attributes.Get(), RunWorkerThread, start.get()) != 0) {
        return false;
    }
    start.release();  // the thread owns it now
    return true;
}
