#include "app/ThreadHelpers.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

// The stop state of one workflow thread. The flag is atomic for the cheap test between steps; the
// mutex orders a stop request against a change made with RunUnlessStopped.
class ThreadControl : public std::enable_shared_from_this<ThreadControl> {
  public:
    bool IsStopped() const { return stopped_.load(std::memory_order_acquire); }

    void Stop() {
        std::lock_guard lock(mutex_);
        stopped_.store(true, std::memory_order_release);
    }

    bool RunUnlessStopped(const std::function<void()>& change) {
        std::lock_guard lock(mutex_);
        if (IsStopped()) return false;
        change();
        return true;
    }

  private:
    std::mutex mutex_;
    std::atomic<bool> stopped_{false};
};

namespace {

// Counts the threads started by StartThread that have not ended yet. Each thread holds a share of
// it, so it outlives every thread even when the process ends while some still run.
struct LiveThreads {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;

    void Add(int delta) {
        std::lock_guard lock(mutex);
        running += delta;
        if (running == 0) ended.notify_all();
    }
};

std::shared_ptr<LiveThreads> SharedLiveThreads() {
    static const std::shared_ptr<LiveThreads> live = std::make_shared<LiveThreads>();
    return live;
}

// The calling thread's control, or null. A plain pointer, so that no thread-local destructor runs
// at thread exit on any thread that ever asked (MinGW emulates thread-locals, and one crash
// inside the release of a handle here was seen under Wine); the thread's routine holds the
// control alive while the pointer is set.
thread_local ThreadControl* currentControl = nullptr;

}  // namespace

ThreadHandle StartThread(std::function<void()> routine) {
    auto control = std::make_shared<ThreadControl>();
    auto live = SharedLiveThreads();
    live->Add(1);
    try {
        std::thread([control, live, routine = std::move(routine)] {
            currentControl = control.get();
            if (routine) routine();
            currentControl = nullptr;
            live->Add(-1);
        }).detach();
    } catch (const std::system_error&) {
        live->Add(-1);
        return nullptr;
    }
    return control;
}

void StopThread(const ThreadHandle& handle) {
    if (handle) handle->Stop();
}

bool IsStopRequested() {
    return currentControl != nullptr && currentControl->IsStopped();
}

ThreadHandle CurrentThreadHandle() {
    return currentControl != nullptr ? currentControl->shared_from_this() : nullptr;
}

bool IsThreadStopped(const ThreadHandle& handle) {
    return handle != nullptr && handle->IsStopped();
}

bool RunUnlessStopped(const std::function<void()>& change) {
    if (currentControl == nullptr) {
        change();
        return true;
    }
    return currentControl->RunUnlessStopped(change);
}

bool WaitForWorkflowThreads(std::chrono::milliseconds limit) {
    auto live = SharedLiveThreads();
    std::unique_lock lock(live->mutex);
    return live->ended.wait_for(lock, limit, [&] { return live->running == 0; });
}
