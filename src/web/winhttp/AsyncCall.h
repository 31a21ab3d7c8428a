#pragma once

#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The completions of one asynchronous WinHTTP request handle, as the thread that waits for them
// sees them. The state is shared with WinHTTP's status callback and outlives the waiting
// thread: a handle closed while an operation is pending may still report to it (under Wine
// until that operation ends), so the body sent and the read buffer live here too.
struct AsyncCall {
    enum class Completion {
        kNone,           // nothing yet
        kSent,           // WinHttpSendRequest completed
        kHeaders,        // WinHttpReceiveResponse completed: status and headers can be read
        kDataAvailable,  // WinHttpQueryDataAvailable completed: bytesRead bytes can be read
        kRead,           // WinHttpReadData completed: bytesRead bytes in readBuffer (0 at the end)
        kError,          // the pending operation failed with error
    };

    std::mutex lock;
    std::condition_variable changed;
    Completion completion = Completion::kNone;
    DWORD bytesRead = 0;
    DWORD error = 0;
    DWORD secureFailure = 0;  // WINHTTP_CALLBACK_STATUS_FLAG_* of a failed TLS handshake

    std::string body;              // the request body, read by WinHTTP while it sends
    std::vector<char> readBuffer;  // written by WinHTTP while a read is pending
};

// How a wait for the pending operation ended.
enum class WaitOutcome {
    kCompleted,  // the operation reported its completion (which may be kError)
    kAborted,    // the process-wide stop switch came on
    kTimedOut,   // the deadline passed
};

// A request handle's link to its AsyncCall: registered before the first operation, forgotten
// when WinHTTP reports the handle closing. The callback finds the call through this key, never
// through a pointer that could dangle.
class AsyncCallLink {
  public:
    explicit AsyncCallLink(std::shared_ptr<AsyncCall> call);
    ~AsyncCallLink();
    AsyncCallLink(const AsyncCallLink&) = delete;
    AsyncCallLink& operator=(const AsyncCallLink&) = delete;

    DWORD_PTR Key() const { return key_; }
    // Closing the handle ends the link's duty: the entry now lives until WinHTTP says the
    // handle is closing.
    void HandOver() { handedOver_ = true; }

  private:
    DWORD_PTR key_;
    bool handedOver_ = false;
};

// The status callback to install on every session handle.
void CALLBACK OnWinHttpStatus(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info,
                              DWORD infoLength) noexcept;

// Clears the last completion before an operation starts.
void ExpectCompletion(AsyncCall& call);

// Waits until the pending operation reports, the stop switch comes on or the deadline passes,
// looking at the switch at least every 50 ms. A deadline of time_point::max() never passes.
WaitOutcome WaitForCompletion(AsyncCall& call, std::chrono::steady_clock::time_point deadline);
