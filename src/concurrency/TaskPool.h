#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "text/RoutineRegistry.h"

struct TaskPoolShared;

// Milliseconds on a monotonic clock.
std::int64_t NowMilliseconds();

// A fixed set of worker threads fed from one first-in, first-out channel of three-word packets
// (routine number, argument1, argument2). Each packet wakes one waiting worker and packets are
// taken in the order posted. Counts and state are atomics that any thread may read at any time.
//
// Destroying a running pool stops it without waiting (mode kDropNoWait); the state its workers
// share lives on until the last of them has left, so a worker never touches freed memory.
class TaskPool {
  public:
    // Values of GetState.
    static constexpr std::int32_t kStopped = 0;
    static constexpr std::int32_t kRunning = 1;
    static constexpr std::int32_t kStarting = 2;
    static constexpr std::int32_t kStopping = 3;

    // Stop modes: whether the tasks still queued run, and whether Stop waits for every worker to
    // leave. A task already running always completes. Any other mode counts as kDropAndWait.
    static constexpr std::int32_t kDropAndWait = 0;
    static constexpr std::int32_t kFinishAndWait = 1;
    static constexpr std::int32_t kDropNoWait = 2;
    static constexpr std::int32_t kFinishNoWait = 3;

    static constexpr std::int32_t kDefaultThreadCount = 5;

    // The step that keeps the calling thread's events processed during a long call; empty for none.
    using PumpStep = std::function<void()>;

    TaskPool();
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Starts threadCount workers (1 when below 1) and waits until they have begun. stackSize 0
    // keeps the default stack; otherwise see SettleStackSize. Refused unless stopped; true when at
    // least one worker began.
    bool Start(std::int32_t threadCount = kDefaultThreadCount, const PumpStep& pump = {},
               std::int32_t stackSize = 0);

    // Stops the workers in one of the four modes. The waiting modes give up and return false after
    // timeoutMs (no limit when ≤ 0); the pool then reaches kStopped when its last worker leaves.
    // True at once on a stopped pool; false while starting or stopping.
    bool Stop(std::int32_t mode = kDropAndWait, std::int32_t timeoutMs = 0,
              const PumpStep& pump = {});

    // Waits until the pool is stopped, that is until every worker has left and with it every task
    // routine has returned (no limit when timeoutMs ≤ 0). True when stopped.
    bool WaitUntilStopped(std::int32_t timeoutMs = 0) const;

    // Queues one task; false unless running, for a routine unknown to the routine registry, or
    // for a null routine.
    bool Submit(TaskRoutine routine, std::int32_t argument1 = 0, std::int32_t argument2 = 0);
    bool SubmitAddress(std::int32_t routineNumber, std::int32_t argument1 = 0,
                       std::int32_t argument2 = 0);

    std::int32_t GetIdleCount() const;  // live workers − busy workers; queued tasks not subtracted
    std::int32_t GetBusyCount() const;
    std::int32_t GetQueuedCount() const;
    std::int32_t GetThreadCount() const;
    bool IsIdle() const;  // nothing queued and nothing running
    std::int32_t GetState() const;

    // The stack size threads are asked for: 0 keeps the default; otherwise at least 8,192 bytes,
    // cut down to a multiple of 4,096. Threads get at least the platform's minimum stack.
    static std::int32_t SettleStackSize(std::int32_t stackSize);

  private:
    std::shared_ptr<TaskPoolShared> shared_;
};
