#include <curl/curl.h>

#include <atomic>

#include "web/WebRequest.h"

namespace {

std::atomic<bool>& AbortSwitch() {
    static std::atomic<bool> on{false};
    return on;
}

}  // namespace

void InitWebAccess() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
}

void AbortAllWebRequests(bool on) {
    AbortSwitch().store(on);
}

bool WebRequestsAborted() {
    return AbortSwitch().load(std::memory_order_relaxed);
}
