/*
 * Holds the queue that carries packets from the pool to its workers under one lock, tagged with a
 * run number. OpenChannel and CloseChannel expect the lock held and clear the queue. Post appends
 * under the lock and wakes one worker. Take blocks a worker until a packet arrives or its run
 * ends. WaitUntil blocks a caller on `changed`.
 */
#include "concurrency/TaskPoolShared.h"

#include <chrono>

#include "concurrency/TaskPool.h"

std::uint64_t TaskPoolShared::OpenChannel() {
    packets.clear();
    channelOpen = true;
    return ++run;
}

void TaskPoolShared::CloseChannel() {
    packets.clear();
    channelOpen = false;
    ++run;
    // Every worker must wake, since each waits on its own run number and must see it move on.
    packetPosted.notify_all();
}

bool TaskPoolShared::Post(const TaskPacket& packet, bool isTask) {
    {
        std::lock_guard<std::mutex> guard(lock);
        // A stop packet passes while the pool is stopping; a task passes only while it runs.
        if (!channelOpen || (isTask && state.load() != TaskPool::kRunning)) {
            return false;
        }
        if (isTask) {
            queuedCount.fetch_add(1);
        }
        packets.push_back(packet);
    }
    packetPosted.notify_one();
    return true;
}

bool TaskPoolShared::Take(std::uint64_t ownRun, TaskPacket& packet) {
    std::unique_lock<std::mutex> guard(lock);
    packetPosted.wait(guard, [&] { return run != ownRun || !packets.empty(); });
    if (run != ownRun) {
        return false;
    }
    packet = packets.front();
    packets.pop_front();
    return true;
}

bool TaskPoolShared::WaitUntil(const std::function<bool()>& done, std::int32_t timeoutMs,
                               const std::function<void()>& pump) {
    using std::chrono::milliseconds;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    std::unique_lock<std::mutex> guard(lock);
    if (!pump) {
        if (timeoutMs <= 0) {
            changed.wait(guard, done);
            return true;
        }
        return changed.wait_until(guard, deadline, done);
    }
    while (!done()) {
        if (timeoutMs > 0 && std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        changed.wait_for(guard, milliseconds(20), done);
        // The lock is released around pump so that workers can change state while it runs.
        guard.unlock();
        pump();
        guard.lock();
    }
    return true;
}
