#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

// Units of PumpingDelay: milliseconds per unit. Any other unit value is itself the number of
// milliseconds per unit.
enum PumpingDelayUnit : std::int64_t {
    kDelayMilliseconds = 0,
    kDelaySeconds = 1,
    kDelayMinutes = 2,
    kDelayHours = 3,
};

// The due time of a delay in 100-nanosecond ticks: negative is a time relative to now, positive an
// absolute time counted from 1601-01-01 UTC. Leaving out the duration with unit 0 waits
// 18,000,000 units of 18,000,000 ms each (in practice for ever); a left-out duration with another
// unit counts as 0. Products beyond the 64-bit range saturate.
std::int64_t PumpingDelayDueTicks(std::optional<std::int32_t> duration, std::int64_t unit);

// How long is left until a due time (as PumpingDelayDueTicks gives it) when the wait begins at
// `now`; zero for a due time in the past.
std::chrono::nanoseconds PumpingDelayRemaining(std::int64_t dueTicks,
                                               std::chrono::system_clock::time_point now);

// Waits for duration × unit. When `pump` is given it is called every few milliseconds during the
// wait, so the calling thread keeps processing its pending events (the window thread hands in its
// event processing); without it the wait is a plain sleep. A due time in the past returns at once.
// Always true.
bool PumpingDelay(std::optional<std::int32_t> duration = std::nullopt, std::int64_t unit = 0,
                  const std::function<void()>& pump = {});
