#include "app/win32/WindowQueue.h"

#include <atomic>

#include "app/WindowPlatform.h"

namespace {

// Written on the window thread, read by any thread that wakes it.
std::atomic<HWND> wakeTarget{nullptr};

}  // namespace

void BindWindowQueue(HWND window) {
    wakeTarget.store(window);
}

void UnbindWindowQueue(HWND window) {
    HWND expected = window;
    wakeTarget.compare_exchange_strong(expected, nullptr);
}

void WakeWindowThread() {
    // A wake-up per call: the first one handled runs them all, the rest find the queue empty.
    if (const HWND window = wakeTarget.load()) PostMessageW(window, kRunPostedCalls, 0, 0);
}
