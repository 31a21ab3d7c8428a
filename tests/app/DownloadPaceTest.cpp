#include <gtest/gtest.h>

#include "app/DownloadPace.h"

namespace {

using namespace std::chrono_literals;
using Clock = DownloadPace::Clock;
using Answer = DownloadPace::Answer;

const Clock::time_point kStart = Clock::now();

// A pace driven by a clock of the test's own: turns of the dispatcher and answers at set times.
class PaceTest : public ::testing::Test {
  protected:
    // One dispatcher turn at `now`: whether a chapter started.
    bool Turn() {
        if (!pace.MayStart(now)) return false;
        pace.Started(now);
        return true;
    }
    // Starts over `duration` of 50 ms turns, from now on.
    int StartsDuring(std::chrono::milliseconds duration) {
        int starts = 0;
        for (const auto end = now + duration; now < end; now += 50ms) starts += Turn() ? 1 : 0;
        return starts;
    }
    std::optional<DownloadPace::Slowdown> Answered(
        int status, bool withText = false,
        std::optional<std::chrono::milliseconds> retryAfter = {}) {
        return pace.Report({status, withText, retryAfter, now - 5ms}, now);
    }
    void AnswersWithText(int count) {
        for (int i = 0; i < count; ++i) Answered(200, true);
    }

    Clock::time_point now = kStart;
    DownloadPace pace{kStart};
};

TEST_F(PaceTest, UnpacedEveryTurnStartsAndOtherFailuresChangeNothing) {
    EXPECT_EQ(StartsDuring(1000ms), 20);
    // No answer, a page without text, 404, 500: no slowdown.
    for (const int status : {0, 200, 404, 500}) EXPECT_FALSE(Answered(status)) << status;
    AnswersWithText(10);
    EXPECT_EQ(pace.Interval(), 50ms);
    EXPECT_EQ(StartsDuring(1000ms), 20);
}

TEST_F(PaceTest, RefusalsDoubleTheIntervalUpToTheCeiling) {
    // A 503, a 429, and a 200 whose page holds only a busy site's message.
    const DownloadPace::Answer refusals[] = {
        {.status = 503}, {.status = 429}, {.status = 200, .busyPage = true}};
    for (DownloadPace::Answer refusal : refusals) {
        const int status = refusal.status;
        pace.Reset(now);
        now += 10ms;
        refusal.startedAt = now - 5ms;
        const auto slowdown = pace.Report(refusal, now);
        ASSERT_TRUE(slowdown) << status;
        EXPECT_EQ(slowdown->interval, 100ms) << status;
        EXPECT_EQ(slowdown->hold, 0ms) << status;
        EXPECT_NEAR(StartsDuring(2000ms), 20, 1) << status;  // one start every other turn
    }
    for (int i = 0; i < 10; ++i) {
        now += 10ms;
        Answered(503);
    }
    EXPECT_EQ(pace.Interval(), DownloadPace::kLongestInterval);
    EXPECT_EQ(pace.Floor(), DownloadPace::kHighestFloor);
}

TEST_F(PaceTest, RefusalsOfRequestsSentBeforeTheWideningWidenNothingMore) {
    const Clock::time_point sentTogether = now;
    now += 20ms;
    EXPECT_TRUE(pace.Report({503, false, {}, sentTogether}, now));
    now += 5ms;
    EXPECT_FALSE(pace.Report({503, false, {}, sentTogether}, now));
    EXPECT_EQ(pace.Interval(), 100ms);
}

TEST_F(PaceTest, AnswersWithTextNarrowStepByStepDownToTheLearnedFloor) {
    now += 10ms;
    Answered(503);  // refused at 50 ms: floor 55 ms, interval 100 ms
    EXPECT_EQ(pace.Floor(), 55ms);
    Answered(404);
    Answered(0);
    EXPECT_EQ(pace.Interval(), 100ms);  // only answers with text narrow it
    AnswersWithText(1);
    EXPECT_EQ(pace.Interval(), 80ms);
    AnswersWithText(1);
    EXPECT_EQ(pace.Interval(), 64ms);
    AnswersWithText(100);
    EXPECT_EQ(pace.Interval(), 55ms);  // never below the floor
    // An interval between turn lengths is kept on average: 55 ms over 11 s is 200 starts.
    EXPECT_NEAR(StartsDuring(11000ms), 200, 1);
}

TEST_F(PaceTest, FloorLearnedFromTheRateTheSiteServedAndForgottenSlowly) {
    now += 10ms;
    Answered(503);
    // 20 answers served over the 2 s up to the next refusal: the site keeps to 100 ms, and the
    // floor goes 3 % above it.
    for (int i = 0; i < 20; ++i) {
        now += 100ms;
        Answered(200, true);
    }
    Answered(503);
    EXPECT_EQ(pace.Floor(), 103ms);
    AnswersWithText(511);
    EXPECT_EQ(pace.Floor(), 103ms);
    AnswersWithText(1);
    EXPECT_EQ(pace.Floor(), 97ms);  // 512 answers with text without a refusal: a sixteenth less
}

TEST_F(PaceTest, RetryAfterHoldsEveryStartUntilItsWaitCappedAtTwoMinutes) {
    struct Case {
        const char* what;
        std::optional<std::chrono::milliseconds> retryAfter;
        std::chrono::milliseconds hold;
    } const cases[] = {
        {"none", std::nullopt, 0ms},
        {"zero", 0ms, 0ms},
        {"one second", 1000ms, 1000ms},
        {"huge", std::chrono::milliseconds(std::int64_t{1} << 50), DownloadPace::kLongestHold},
    };
    for (const Case& c : cases) {
        pace.Reset(now);
        now += 10ms;
        const auto slowdown = Answered(503, false, c.retryAfter);
        ASSERT_TRUE(slowdown) << c.what;
        EXPECT_EQ(slowdown->hold, c.hold) << c.what;
        const Clock::time_point holdEnds = now + c.hold;
        while (now < holdEnds) {
            ASSERT_FALSE(pace.MayStart(now)) << c.what;
            now += 50ms;
        }
        now = holdEnds + 100ms;  // then the widened interval
        EXPECT_TRUE(Turn()) << c.what;
    }
}

TEST_F(PaceTest, RetryAfterOfALateRefusalStillHoldsButLogsNothing) {
    const Clock::time_point sentTogether = now;
    now += 10ms;
    ASSERT_TRUE(pace.Report({503, false, {}, sentTogether}, now));
    EXPECT_FALSE(pace.Report({429, false, 3000ms, sentTogether}, now));
    now += 2900ms;
    EXPECT_FALSE(pace.MayStart(now));
    now += 200ms;
    EXPECT_TRUE(pace.MayStart(now));
}

// What the taskbar shows as paused: a Retry-After wait, then the widened interval until answers
// with text have narrowed it back to its floor.
TEST_F(PaceTest, HoldsBackDuringTheWaitAndUntilTheIntervalIsBackAtItsFloor) {
    now += 10ms;
    EXPECT_FALSE(pace.HoldsBack(now));
    Answered(429, false, 2s);
    EXPECT_TRUE(pace.HoldsBack(now));
    now += 3s;
    EXPECT_TRUE(pace.HoldsBack(now));  // the wait is over, the interval still doubled
    AnswersWithText(10);
    EXPECT_EQ(pace.Interval(), pace.Floor());
    EXPECT_FALSE(pace.HoldsBack(now));
    pace.Reset(now);
    EXPECT_FALSE(pace.HoldsBack(now));
}

TEST_F(PaceTest, ResetMakesANewDownloadUnpacedAndIgnoresEarlierRequests) {
    now += 10ms;
    Answered(429, false, 100s);
    const Clock::time_point sentBefore = now;
    now += 10ms;
    pace.Reset(now);
    EXPECT_EQ(pace.Interval(), 50ms);
    EXPECT_FALSE(pace.Report({503, false, 5s, sentBefore}, now));
    EXPECT_EQ(pace.Interval(), 50ms);
    EXPECT_TRUE(pace.MayStart(now));
}

}  // namespace
