#include <memory>
#include <utility>

#include "concurrency/SystemThreads.h"
#include "concurrency/TaskPool.h"
#include "concurrency/TaskPoolShared.h"
#include "text/RoutineRegistry.h"

namespace {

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

}  // namespace

bool StartWorkerThread(std::shared_ptr<TaskPoolShared> shared, std::uint64_t run,
                       std::int32_t stackSize) {
    return StartDetachedThread(stackSize,
                               [shared = std::move(shared), run] { WorkerLoop(*shared, run); });
}
