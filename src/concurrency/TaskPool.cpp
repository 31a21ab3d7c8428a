/*
 * Runs the pool's life cycle over TaskPoolShared state held by shared pointer. Start moves the
 * state from stopped to starting, opens a fresh channel, creates workers, and waits for the thread
 * count to reach the number created; the pool runs only if at least one worker came in. Stop posts
 * one stop packet per counted worker and, in the waiting modes, waits for the state to leave
 * stopping. The getters read the shared counters without the lock.
 */
#include "concurrency/TaskPool.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "concurrency/TaskPoolShared.h"

namespace {

constexpr std::int32_t kMinimumStack = 8192;
constexpr std::int32_t kStackStep = 4096;
constexpr int kCreationFailuresTolerated = 4;
constexpr std::int32_t kStopPacketsPerPump = 100;

void PumpIfGiven(const TaskPool::PumpStep& pump) {
    if (pump) {
        pump();
    }
}

// Starts up to `wanted` workers for `run`; a failed attempt is not retried, and five failures in
// a row end the attempts. Returns how many threads were created.
std::int32_t CreateWorkers(const std::shared_ptr<TaskPoolShared>& shared, std::uint64_t run,
                           std::int32_t wanted, std::int32_t stack,
                           const TaskPool::PumpStep& pump) {
    std::int32_t created = 0;
    int failuresInRow = 0;
    // For example, with wanted 10, the fifth failure in a row ends the loop, while four failures
    // are tolerated; each failed attempt still uses up one of the wanted attempts.
    for (std::int32_t attempt = 0; attempt < wanted; ++attempt) {
        if (StartWorkerThread(shared, run, stack)) {
            ++created;
            failuresInRow = 0;
        } else if (++failuresInRow > kCreationFailuresTolerated) {
            break;
        }
        PumpIfGiven(pump);
    }
    return created;
}

// Waits while the workers of a starting run come in; gives up when none comes for a while.
void WaitForWorkers(TaskPoolShared& shared, std::int32_t created, const TaskPool::PumpStep& pump) {
    // The wait for the next worker is 1 s plus 2 ms per worker created: 1,020 ms for 10.
    const auto limitMs = static_cast<std::int32_t>(
        std::min<std::int64_t>(2LL * created + 1000, std::numeric_limits<std::int32_t>::max()));
    for (;;) {
        const std::int32_t seen = shared.threadCount.load();
        if (seen >= created ||
            !shared.WaitUntil([&] { return shared.threadCount.load() != seen; }, limitMs, {})) {
            return;
        }
        PumpIfGiven(pump);
    }
}

}  // namespace

std::int64_t NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TaskPool::TaskPool() : shared_(std::make_shared<TaskPoolShared>()) {}

TaskPool::~TaskPool() {
    Stop(kDropNoWait);
}

bool TaskPool::Start(std::int32_t threadCount, const PumpStep& pump, std::int32_t stackSize) {
    std::int32_t expected = kStopped;
    // Only a stopped pool may start; a concurrent second Start fails here.
    if (!shared_->state.compare_exchange_strong(expected, kStarting)) {
        return false;
    }
    const std::int32_t wanted = threadCount < 1 ? 1 : threadCount;
    const std::int32_t stack = SettleStackSize(stackSize);
    std::uint64_t run = 0;
    {
        std::lock_guard<std::mutex> guard(shared_->lock);
        // The counters are reset under the lock before any worker exists, and the workers are
        // started with this run's number.
        run = shared_->OpenChannel();
        shared_->accepting.store(1);
        shared_->threadCount.store(0);
        shared_->busyCount.store(0);
        shared_->queuedCount.store(0);
    }
    const std::int32_t created = CreateWorkers(shared_, run, wanted, stack, pump);
    if (created > 0) {
        WaitForWorkers(*shared_, created, pump);
    }
    std::lock_guard<std::mutex> guard(shared_->lock);
    // No worker came in: the pool returns to stopped, with its channel closed and accepting off.
    if (shared_->threadCount.load() == 0) {
        shared_->accepting.store(0);
        shared_->CloseChannel();
        shared_->state.store(kStopped);
        return false;
    }
    shared_->state.store(kRunning);
    return true;
}

bool TaskPool::Stop(std::int32_t mode, std::int32_t timeoutMs, const PumpStep& pump) {
    std::int32_t expected = kRunning;
    if (!shared_->state.compare_exchange_strong(expected, kStopping)) {
        // Stopping a pool that is already stopped counts as success; a starting or stopping pool
        // is refused.
        return expected == kStopped;
    }
    if (mode < kDropAndWait || mode > kFinishNoWait) {
        mode = kDropAndWait;
    }
    // Drop modes stop accepting before the stop packets go out; finish modes leave accepting on.
    if (mode == kDropAndWait || mode == kDropNoWait) {
        shared_->accepting.store(0);
    }
    std::int32_t workers = 0;
    {
        std::lock_guard<std::mutex> guard(shared_->lock);
        workers = shared_->threadCount.load();
    }
    for (std::int32_t number = 1; number <= workers; ++number) {
        // One stop packet per counted worker; the pump runs after every 100, so a large pool does
        // not hold up the window thread's events.
        shared_->Post(kStopPacket, false);
        if (number % kStopPacketsPerPump == 0) {
            PumpIfGiven(pump);
        }
    }
    // No-wait modes return once the packets are posted, leaving the state at stopping.
    if (mode == kDropNoWait || mode == kFinishNoWait) {
        return true;
    }
    return shared_->WaitUntil([&] { return shared_->state.load() != kStopping; }, timeoutMs, pump);
}

bool TaskPool::WaitUntilStopped(std::int32_t timeoutMs) const {
    return shared_->WaitUntil([&] { return shared_->state.load() == kStopped; }, timeoutMs, {});
}

bool TaskPool::Submit(TaskRoutine routine, std::int32_t argument1, std::int32_t argument2) {
    return SubmitAddress(ToInt(routine), argument1, argument2);
}

bool TaskPool::SubmitAddress(std::int32_t routineNumber, std::int32_t argument1,
                             std::int32_t argument2) {
    if (RoutineFromNumber(routineNumber) == nullptr) {
        return false;
    }
    return shared_->Post(TaskPacket{routineNumber, argument1, argument2}, true);
}

std::int32_t TaskPool::GetIdleCount() const {
    // The two counters are read separately, so the result is only a snapshot.
    return shared_->threadCount.load() - shared_->busyCount.load();
}

std::int32_t TaskPool::GetBusyCount() const {
    return shared_->busyCount.load();
}

std::int32_t TaskPool::GetQueuedCount() const {
    return shared_->queuedCount.load();
}

std::int32_t TaskPool::GetThreadCount() const {
    return shared_->threadCount.load();
}

bool TaskPool::IsIdle() const {
    return shared_->queuedCount.load() == 0 && shared_->busyCount.load() == 0;
}

std::int32_t TaskPool::GetState() const {
    return shared_->state.load();
}

std::int32_t TaskPool::SettleStackSize(std::int32_t stackSize) {
    if (stackSize == 0) {
        return 0;
    }
    if (stackSize < kMinimumStack) {
        return kMinimumStack;
    }
    // Rounded down to a multiple of 4,096: 10,000 becomes 8,192, and 8,192 stays.
    return stackSize - stackSize % kStackStep;
}
