/*
 * Turns a duration and unit into a due time in 100-nanosecond ticks, then turns that back into a
 * remaining span. It waits that span out against the steady clock, either sleeping or alternating
 * short waits for window messages with calls to the pump, until the deadline passes.
 */
#include "concurrency/PumpingDelay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "concurrency/SystemThreads.h"

namespace {

using std::chrono::nanoseconds;

constexpr std::int64_t kForeverUnits = 18000000;
constexpr double kTicksPerMillisecond = 10000.0;
constexpr std::int64_t kNanosecondsPerTick = 100;
// Ticks from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 116444736000000000;
// The longest a pumping wait goes without letting pending events run (it wakes sooner for a
// window message where the platform can tell), and the longest plain sleep.
constexpr auto kPumpInterval = std::chrono::milliseconds(10);
constexpr auto kLongestSleep = std::chrono::hours(1);

std::int64_t MillisecondsPerUnit(std::int64_t unit) {
    switch (unit) {
        case kDelayMilliseconds:
            return 1;
        case kDelaySeconds:
            return 1000;
        case kDelayMinutes:
            return 60000;
        case kDelayHours:
            return 3600000;
        default:
            return unit;
    }
}

std::int64_t SaturatingTicks(double ticks) {
    constexpr double kLimit = 9223372036854775807.0;  // rounds to 2^63
    if (ticks >= kLimit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (ticks <= -kLimit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(std::trunc(ticks));
}

nanoseconds TicksToNanoseconds(std::int64_t ticks) {
    // The tick count is clamped so that multiplying by 100 stays within int64 nanoseconds.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / kNanosecondsPerTick;
    return nanoseconds(std::clamp(ticks, -kLimit, kLimit) * kNanosecondsPerTick);
}

std::chrono::steady_clock::time_point DeadlineAfter(nanoseconds wait) {
    const auto now = std::chrono::steady_clock::now();
    // A wait reaching past the clock's end gives the largest time point instead of overflowing.
    if (wait >= std::chrono::steady_clock::time_point::max() - now) {
        return std::chrono::steady_clock::time_point::max();
    }
    return now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait);
}

}  // namespace

std::int64_t PumpingDelayDueTicks(std::optional<std::int32_t> duration, std::int64_t unit) {
    std::int64_t units = kForeverUnits;
    std::int64_t factor = kForeverUnits;
    // For example, duration 5 with unit 1 gives 5 × 1000 × −10,000 = −50,000,000 ticks, a relative
    // wait of 5 seconds.
    if (duration.has_value() || unit != kDelayMilliseconds) {
        units = duration.value_or(0);
        factor = MillisecondsPerUnit(unit);
    }
    // The product is taken in double so it cannot overflow before saturation; the negative sign
    // marks a relative time.
    return SaturatingTicks(static_cast<double>(units) * static_cast<double>(factor) *
                           -kTicksPerMillisecond);
}

nanoseconds PumpingDelayRemaining(std::int64_t dueTicks,
                                  std::chrono::system_clock::time_point now) {
    if (dueTicks < 0) {
        // A negative due time is relative and its magnitude is the wait; the least int64 has no
        // positive counterpart, so it maps to the largest.
        return TicksToNanoseconds(dueTicks == std::numeric_limits<std::int64_t>::min()
                                      ? std::numeric_limits<std::int64_t>::max()
                                      : -dueTicks);
    }
    const auto sinceEpoch = std::chrono::duration_cast<nanoseconds>(now.time_since_epoch());
    // Now in ticks since 1601: Unix-epoch nanoseconds divided by 100, plus the epoch offset.
    const std::int64_t nowTicks = sinceEpoch.count() / kNanosecondsPerTick + kUnixEpochTicks;
    return dueTicks <= nowTicks ? nanoseconds(0) : TicksToNanoseconds(dueTicks - nowTicks);
}

bool PumpingDelay(std::optional<std::int32_t> duration, std::int64_t unit,
                  const std::function<void()>& pump) {
    const nanoseconds wait = PumpingDelayRemaining(PumpingDelayDueTicks(duration, unit),
                                                   std::chrono::system_clock::now());
    const auto deadline = DeadlineAfter(wait);
    for (;;) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= nanoseconds(0)) {
            return true;
        }
        if (!pump) {
            // Without a pump the thread sleeps in slices of at most an hour, checking the deadline
            // again after each.
            std::this_thread::sleep_for(std::min<nanoseconds>(left, kLongestSleep));
            continue;
        }
        WaitForWindowMessages(std::min<nanoseconds>(left, kPumpInterval));
        // The pump is skipped once the wait has reached the deadline, so no events run after the
        // delay is over.
        if (std::chrono::steady_clock::now() < deadline) {
            pump();
        }
    }
}
