/*
 * Keeps a fractional token count under a mutex and refills it lazily in each Take, using the time
 * elapsed since the last refill, capped at capacity.
 */
#include "rate_limit/TokenBucket.h"

#include <algorithm>

TokenBucket::TokenBucket(double perSecond, int burst)
    : perSecond_(perSecond),
      capacity_(std::max(burst, 1)),
      tokens_(capacity_),
      refilled_(Clock::now()) {}

bool TokenBucket::Take(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (now > refilled_) {
        const double seconds = std::chrono::duration<double>(now - refilled_).count();
        tokens_ = std::min(capacity_, tokens_ + seconds * perSecond_);
        refilled_ = now;
    }
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
}
