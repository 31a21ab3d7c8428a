/*
 * Checks the pumping delay's arithmetic and behaviour. PumpingDelayDueTicks turns a duration and a
 * unit into a due time in 100 ns ticks, where negative means relative and positive means absolute.
 * PumpingDelayRemaining turns such a due time into a wait, measured against a clock reading.
 * PumpingDelay waits that long while calling an optional pump step. The timed tests measure with
 * NowMilliseconds and so assert only lower bounds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "concurrency/PumpingDelay.h"
#include "concurrency/TaskPool.h"

namespace {

using namespace std::chrono_literals;

// The sign is the opposite of the duration's: 50 ms is 50 × 10000 = 500000 ticks, stored as
// -500000 for "this long from now". With unit 250 and duration 3, the wait is 750 ms, which is
// -7500000. Products beyond the int64 range clamp to its ends.
TEST(PumpingDelayTest, DueTimeIsDurationTimesUnitInNegativeTicks) {
    struct Case {
        std::optional<std::int32_t> duration;
        std::int64_t unit;
        std::int64_t ticks;
    };
    const Case cases[] = {
        {50, kDelayMilliseconds, -500000},
        {2, kDelaySeconds, -20000000},
        {3, kDelayMinutes, -1800000000},
        {1, kDelayHours, -36000000000},
        {3, 250, -7500000},  // any other unit is milliseconds per unit
        {0, kDelaySeconds, 0},
        {-5, kDelayMilliseconds, 50000},                           // positive: an absolute time
        {std::nullopt, kDelaySeconds, 0},                          // left out counts as 0 ...
        {std::nullopt, kDelayMilliseconds, -3240000000000000000},  // ... except with unit 0
        {2147483647, std::numeric_limits<std::int64_t>::max(),
         std::numeric_limits<std::int64_t>::min()},  // saturates
        {-2147483647, std::numeric_limits<std::int64_t>::max(),
         std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PumpingDelayDueTicks(c.duration, c.unit), c.ticks)
            << c.duration.value_or(-999) << " x " << c.unit;
    }
}

// A relative due time does not depend on now. An absolute one is compared with now in ticks, so
// kNowTicks + 10000000 is one second ahead and anything earlier gives zero.
TEST(PumpingDelayTest, RemainingTimeOfRelativeAndAbsoluteDueTimes) {
    // 2020-01-01 00:00:00 UTC, in ticks since 1601 and as a clock reading.
    constexpr std::int64_t kNowTicks = 132223104000000000;
    const auto now = std::chrono::system_clock::time_point(1577836800s);
    EXPECT_EQ(PumpingDelayRemaining(-500000, now), 50ms);
    EXPECT_EQ(PumpingDelayRemaining(0, now), 0ns);
    EXPECT_EQ(PumpingDelayRemaining(50000, now), 0ns);  // in 1601: long past
    EXPECT_EQ(PumpingDelayRemaining(kNowTicks - 1, now), 0ns);
    EXPECT_EQ(PumpingDelayRemaining(kNowTicks + 10000000, now), 1s);
    // The wait for ever: far beyond any test, without overflowing.
    const auto forever =
        PumpingDelayRemaining(PumpingDelayDueTicks(std::nullopt, kDelayMilliseconds), now);
    // Both conversions of huge counts must stay huge: the forever wait exceeds two centuries, and
    // the most negative tick count gives at least half of it rather than wrapping to a small or
    // negative duration.
    EXPECT_GT(forever, std::chrono::hours(24 * 365 * 200));
    EXPECT_GT(PumpingDelayRemaining(std::numeric_limits<std::int64_t>::min(), now), forever / 2);
}

// A zero or absolute due time has already passed, so PumpingDelay reports true without a single
// pump call. The third call shows the pump may be omitted.
TEST(PumpingDelayTest, DueTimeInThePastReturnsAtOnceWithoutPumping) {
    int pumped = 0;
    EXPECT_TRUE(PumpingDelay(0, kDelayHours, [&] { ++pumped; }));
    EXPECT_TRUE(PumpingDelay(-5, kDelayMilliseconds, [&] { ++pumped; }));
    EXPECT_TRUE(PumpingDelay(std::nullopt, kDelaySeconds));
    EXPECT_EQ(pumped, 0);
}

// A 60 ms wait must call the pump at least twice, so pumping repeats through the wait. The
// one-argument form also waits at least its duration without any pump.
TEST(PumpingDelayTest, WaitsTheFullTimeAndPumpsMeanwhile) {
    int pumped = 0;
    std::int64_t before = NowMilliseconds();
    EXPECT_TRUE(PumpingDelay(60, kDelayMilliseconds, [&] { ++pumped; }));
    EXPECT_GE(NowMilliseconds() - before, 60);
    EXPECT_GE(pumped, 2);

    before = NowMilliseconds();
    EXPECT_TRUE(PumpingDelay(30));
    EXPECT_GE(NowMilliseconds() - before, 30);
}

}  // namespace
