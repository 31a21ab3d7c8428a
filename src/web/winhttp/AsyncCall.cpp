/*
 * Carries WinHTTP's status reports to the thread waiting on a request handle. An AsyncCallLink
 * registers the shared AsyncCall under a fresh key, which the handle carries as its context value.
 * OnWinHttpStatus looks the key up, records the completion under the call's lock and wakes the
 * waiter. The waiter calls ExpectCompletion, then starts an operation, then calls
 * WaitForCompletion. The link's destructor drops the entry unless it was handed over; in that case
 * the HANDLE_CLOSING report drops it.
 */
#include "web/winhttp/AsyncCall.h"

#include <map>
#include <utility>

#include "text/Immortal.h"
#include "web/WebRequest.h"

namespace {

constexpr std::chrono::milliseconds kPollInterval{50};

// Every AsyncCall a request handle may still report to, by key. Immortal: WinHTTP's own
// threads may report a closing handle while the process exits.
class CallRegistry {
  public:
    DWORD_PTR Add(std::shared_ptr<AsyncCall> call) {
        const std::lock_guard guard(lock_);
        // Keys start at 1 and only grow, so 0 never names a call; the callback relies on this to
        // skip session and connection handles.
        const DWORD_PTR key = ++lastKey_;
        calls_.emplace(key, std::move(call));
        return key;
    }
    // Returns a shared copy, so the call stays alive for the callback even if HANDLE_CLOSING
    // erases the entry on another thread meanwhile.
    std::shared_ptr<AsyncCall> Find(DWORD_PTR key) {
        const std::lock_guard guard(lock_);
        const auto found = calls_.find(key);
        return found == calls_.end() ? nullptr : found->second;
    }
    void Remove(DWORD_PTR key) {
        const std::lock_guard guard(lock_);
        calls_.erase(key);
    }

  private:
    std::mutex lock_;
    DWORD_PTR lastKey_ = 0;
    std::map<DWORD_PTR, std::shared_ptr<AsyncCall>> calls_;
};

CallRegistry& Registry() {
    static Immortal<CallRegistry> registry;
    return *registry;
}

// All three fields change under the lock, so a woken waiter never sees a completion without its
// byte count or error.
void Complete(AsyncCall& call, AsyncCall::Completion completion, DWORD bytesRead, DWORD error) {
    {
        const std::lock_guard guard(call.lock);
        call.completion = completion;
        call.bytesRead = bytesRead;
        call.error = error;
    }
    call.changed.notify_all();
}

}  // namespace

AsyncCallLink::AsyncCallLink(std::shared_ptr<AsyncCall> call)
    : key_(Registry().Add(std::move(call))) {}

AsyncCallLink::~AsyncCallLink() {
    // Until HandOver the link owns the entry; afterwards only the HANDLE_CLOSING report removes
    // it.
    if (!handedOver_) Registry().Remove(key_);
}

// WinHTTP calls this on its own threads (and at times inside the calling function); it must
// not throw into them, and it only records what happened for the waiting thread.
void CALLBACK OnWinHttpStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info,
                              DWORD infoLength) noexcept {
    if (context == 0) return;  // a session or connection handle
    if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
        Registry().Remove(context);
        return;
    }
    const std::shared_ptr<AsyncCall> call = Registry().Find(context);
    if (!call) return;
    using Completion = AsyncCall::Completion;
    switch (status) {
        case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
            // Recorded without a completion: the error report that follows ends the wait, and
            // Await reads this value then.
            if (info != nullptr && infoLength >= sizeof(DWORD)) {
                const std::lock_guard guard(call->lock);
                call->secureFailure = *static_cast<const DWORD*>(info);
            }
            break;
        case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
            Complete(*call, Completion::kSent, 0, 0);
            break;
        case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
            Complete(*call, Completion::kHeaders, 0, 0);
            break;
        case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
            Complete(*call, Completion::kDataAvailable,
                     info != nullptr && infoLength >= sizeof(DWORD)
                         ? *static_cast<const DWORD*>(info)
                         : 0,
                     0);
            break;
        case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
            // For a finished read, infoLength is the byte count; 0 marks the end of the body.
            Complete(*call, Completion::kRead, infoLength, 0);
            break;
        case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
            const auto* result = static_cast<const WINHTTP_ASYNC_RESULT*>(info);
            Complete(*call, Completion::kError, 0,
                     result != nullptr ? result->dwError : ERROR_WINHTTP_INTERNAL_ERROR);
            break;
        }
        default:
            break;
    }
}

void ExpectCompletion(AsyncCall& call) {
    const std::lock_guard guard(call.lock);
    // Without this reset, the previous operation's completion, for example kSent, would end the
    // next wait at once.
    call.completion = AsyncCall::Completion::kNone;
    call.bytesRead = 0;
    call.error = 0;
}

WaitOutcome WaitForCompletion(AsyncCall& call, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock guard(call.lock);
    for (;;) {
        if (call.completion != AsyncCall::Completion::kNone) return WaitOutcome::kCompleted;
        if (WebRequestsAborted()) return WaitOutcome::kAborted;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return WaitOutcome::kTimedOut;
        // Sleeps at most kPollInterval so the stop switch is checked often. Example: with a
        // deadline 20 ms away, it wakes at the deadline. With time_point::max(), it wakes at now +
        // 50 ms. Spurious wake-ups simply loop.
        const auto wakeUp = deadline - now < kPollInterval ? deadline : now + kPollInterval;
        call.changed.wait_until(guard, wakeUp);
    }
}
