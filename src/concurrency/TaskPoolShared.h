#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// One task or stop order: the routine number and the two arguments.
struct TaskPacket {
    std::int32_t routine;
    std::int32_t argument1;
    std::int32_t argument2;
};

inline constexpr TaskPacket kStopPacket{-2, -1, -1};

inline bool IsStopPacket(const TaskPacket& packet) {
    return packet.routine == kStopPacket.routine && packet.argument1 == kStopPacket.argument1 &&
           packet.argument2 == kStopPacket.argument2;
}

// What a pool and its workers share. The pool and each worker own a reference, so the state
// outlives the pool until its last worker has left.
//
// `packets` is the channel of the current run. Each run has its own number; closing the channel
// clears it and moves to a new number, so that a worker of an earlier run takes nothing more.
struct TaskPoolShared {
    std::atomic<std::int32_t> state{0};
    std::atomic<std::int32_t> accepting{0};
    std::atomic<std::int32_t> threadCount{0};
    std::atomic<std::int32_t> busyCount{0};
    std::atomic<std::int32_t> queuedCount{0};

    std::mutex lock;
    std::condition_variable packetPosted;  // one waiting worker per packet
    std::condition_variable changed;       // a worker began, or the last one left
    std::deque<TaskPacket> packets;        // guarded by lock
    std::uint64_t run = 0;                 // guarded by lock
    bool channelOpen = false;              // guarded by lock

    // With lock held.
    std::uint64_t OpenChannel();
    void CloseChannel();

    // Appends a packet and wakes one worker; false when the channel is closed. A task packet is
    // taken only while the pool runs, and is counted as queued.
    bool Post(const TaskPacket& packet, bool isTask);
    // Waits for the next packet of run `run`; false once that run's channel has closed.
    bool Take(std::uint64_t ownRun, TaskPacket& packet);

    // Waits until `done` holds (checked with lock held), for at most timeoutMs (no limit when
    // ≤ 0). With a pump, wakes every 20 ms to run it. True when `done` held.
    bool WaitUntil(const std::function<bool()>& done, std::int32_t timeoutMs,
                   const std::function<void()>& pump);
};

// Starts one detached worker thread for run `run`; stackSize 0 keeps the default stack.
bool StartWorkerThread(std::shared_ptr<TaskPoolShared> shared, std::uint64_t run,
                       std::int32_t stackSize);
