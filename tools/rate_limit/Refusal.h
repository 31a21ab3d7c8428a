#pragma once

#include <chrono>
#include <string>

// How a site answers a request it will not serve now: its status and the Retry-After header
// that comes with it.

enum class RetryAfterForm {
    None,      // no Retry-After header
    Seconds,   // delay-seconds: "Retry-After: 2"
    HttpDate,  // an HTTP date that many seconds from now: "Retry-After: Sun, 06 Nov 1994 ..."
    Raw,       // the value given as it is (malformed or huge values)
};

struct Refusal {
    int status = 503;  // 503 or 429
    RetryAfterForm retryAfter = RetryAfterForm::None;
    int retryAfterSeconds = 0;    // Seconds and HttpDate: the wait asked for
    std::string rawRetryAfter{};  // Raw: the header's value
};

// The Retry-After value a refusal sends at `now`; empty for RetryAfterForm::None.
std::string RetryAfterValue(const Refusal& refusal, std::chrono::system_clock::time_point now);
// An HTTP date in its preferred form (IMF-fixdate), "Sun, 06 Nov 1994 08:49:37 GMT", of the
// whole second at or before `time`.
std::string FormatHttpDate(std::chrono::system_clock::time_point time);
