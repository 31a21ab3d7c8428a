/*
 * Starts the HTTP transport and holds one process-wide abort flag, which AbortAllWebRequests sets
 * and WebRequestsAborted reads from any thread.
 */
#include <atomic>

#include "web/HttpTransport.h"
#include "web/WebRequest.h"

namespace {

std::atomic<bool>& AbortSwitch() {
    static std::atomic<bool> on{false};
    return on;
}

}  // namespace

void InitWebAccess() {
    InitHttpTransport();
}

void AbortAllWebRequests(bool on) {
    AbortSwitch().store(on);
}

bool WebRequestsAborted() {
    return AbortSwitch().load(std::memory_order_relaxed);
}
