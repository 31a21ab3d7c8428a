#pragma once

#include <chrono>
#include <mutex>

// A site's request limit as nginx's limit_req keeps it: a bucket of `burst` tokens, full at
// first, that refills at `perSecond` tokens a second; each request takes a token, and a request
// that finds none is refused (the refused request takes nothing). Thread-safe.
class TokenBucket {
  public:
    using Clock = std::chrono::steady_clock;

    // perSecond above 0; burst of at least 1 (less counts as 1).
    TokenBucket(double perSecond, int burst);

    // Takes a token at `now` if one is there; false when the request is to be refused.
    bool Take(Clock::time_point now = Clock::now());

  private:
    std::mutex mutex_;
    double perSecond_;
    double capacity_;
    double tokens_;
    Clock::time_point refilled_;
};
