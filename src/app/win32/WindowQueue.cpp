#include "app/win32/WindowQueue.h"

#include <deque>
#include <functional>
#include <mutex>

#include "app/WindowPlatform.h"
#include "text/Immortal.h"

namespace {

struct CallQueue {
    std::mutex mutex;
    HWND window = nullptr;
    std::deque<std::function<void()>> tasks;
};

// Immortal: a background thread may still post while the process ends.
CallQueue& Queue() {
    static Immortal<CallQueue> queue;
    return *queue;
}

}  // namespace

void BindWindowQueue(HWND window) {
    CallQueue& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.window = window;
    queue.tasks.clear();
}

void UnbindWindowQueue(HWND window) {
    std::deque<std::function<void()>> dropped;
    CallQueue& queue = Queue();
    {
        std::lock_guard lock(queue.mutex);
        if (queue.window != window) return;
        queue.window = nullptr;
        dropped.swap(queue.tasks);
    }
}

void PostToWindowThread(std::function<void()> task) {
    CallQueue& queue = Queue();
    std::lock_guard lock(queue.mutex);
    if (queue.window == nullptr) return;
    queue.tasks.push_back(std::move(task));
    // A wake-up per task: the first one handled runs them all, the rest find the queue empty.
    PostMessageW(queue.window, kRunQueuedCalls, 0, 0);
}

void RunQueuedCalls() {
    CallQueue& queue = Queue();
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(queue.mutex);
            if (queue.tasks.empty()) return;
            task = std::move(queue.tasks.front());
            queue.tasks.pop_front();
        }
        task();
    }
}
