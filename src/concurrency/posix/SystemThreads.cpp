// Threads on POSIX: pthreads, so a worker can have the stack size it asks for.
#include "concurrency/SystemThreads.h"

#include <pthread.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <thread>
#include <utility>

namespace {

// This is the entry point given to pthread_create. It takes ownership of the heap function passed
// as argument, so the function is freed once the body returns.
extern "C" void* RunThreadBody(void* argument) {
    const std::unique_ptr<std::function<void()>> body(
        static_cast<std::function<void()>*>(argument));
    (*body)();
    return nullptr;
}

// Holds pthread attributes; valid_ records whether pthread_attr_init succeeded, so destroy runs
// only on an initialised object.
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

    // Every thread is created detached, so nothing joins it. A stackSize of 0 leaves the default;
    // any other value is raised to PTHREAD_STACK_MIN when below it. For example, 8,192 on a
    // platform whose minimum is 16,384 becomes 16,384.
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

bool StartDetachedThread(std::int32_t stackSize, std::function<void()> body) {
    ThreadAttributes attributes;
    if (!attributes.Prepare(stackSize)) {
        return false;
    }
    // The function lives on the heap because the thread outlives this call; when pthread_create
    // fails, owned still frees it on return.
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    pthread_t thread{};
    if (pthread_create(&thread, attributes.Get(), RunThreadBody, owned.get()) != 0) {
        return false;
    }
    owned.release();  // the thread owns it now
    return true;
}

// POSIX has no message queue to wait on here, so this only sleeps for the time given.
void WaitForWindowMessages(std::chrono::nanoseconds longest) {
    // Qt's events are processed by the pump the caller hands in, between these short sleeps.
    std::this_thread::sleep_for(longest);
}
