#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ExpectedMessages.h"
#include "app/ChapterRetries.h"
#include "app/DownloadChapter.h"
#include "text/Primitives.h"

namespace {

using namespace std::chrono_literals;
using Clock = ChapterRetries::Clock;
using Verdict = ChapterRetries::Verdict;

const Clock::time_point kStart = Clock::now();

// One try of a chapter and what its answer must lead to: the verdict and, for a retry, the wait
// before the row may start again.
struct Try {
    int status;
    bool withText = false;
    std::optional<std::chrono::milliseconds> retryAfter{};
    Verdict verdict = Verdict::kRetry;
    std::chrono::milliseconds wait{};
};

// Tries failing in a row with these statuses (0: no answer), each waiting its doubled wait:
// 1 s, 2 s, ... up to 64 s. The last one's verdict is `last`.
std::vector<Try> Failing(const std::vector<int>& statuses, Verdict last = Verdict::kRetry) {
    std::vector<Try> tries;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        const auto wait = std::chrono::milliseconds(1000LL << std::min<std::size_t>(i, 6));
        tries.push_back({statuses[i], false, {}, Verdict::kRetry, wait});
    }
    if (!tries.empty()) tries.back().verdict = last;
    return tries;
}

std::vector<int> Times(int count, int status) {
    return std::vector<int>(static_cast<std::size_t>(count), status);
}

std::vector<Try> Then(std::vector<Try> first, const std::vector<Try>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct RetryCase {
    const char* what;
    std::vector<Try> tries;
};

// Each try is sent as soon as the row may start; the row may not start a millisecond before its
// wait is over, and may at its end.
TEST(ChapterRetriesTest, WaitsDoubleAndLostPagesAreGivenUpAfterEightAnswers) {
    const RetryCase cases[] = {
        {"404 for ever", Failing(Times(8, 404), Verdict::kGivenUp)},
        {"410 for ever", Failing(Times(8, 410), Verdict::kGivenUp)},
        {"a page without chapter text for ever", Failing(Times(8, 200), Verdict::kGivenUp)},
        {"another answer of the site (403) for ever", Failing(Times(8, 403), Verdict::kGivenUp)},
        // The wait stays at 64 s; these never give up.
        {"503 for ever", Failing(Times(12, 503))},
        {"500 for ever", Failing(Times(10, 500))},
        {"408 for ever", Failing(Times(10, 408))},
        {"429 for ever", Failing(Times(10, 429))},
        {"no answer for ever", Failing(Times(10, 0))},
        // Text ends the run: the next failure waits 1 s again.
        {"a 404 that comes back as 200 before the eighth try",
         Then(Failing(Times(7, 404)),
              {{200, true, {}, Verdict::kDone}, {404, false, {}, Verdict::kRetry, 1s}})},
        // Failures of another kind double the wait but neither count nor end the run.
        {"404s with time-outs between them",
         Failing({404, 404, 404, 404, 0, 0, 0, 404, 404, 404, 404}, Verdict::kGivenUp)},
        // A longer Retry-After wins; a shorter one leaves the doubled wait; a huge one holds 120 s.
        {"Retry-After",
         {{429, false, 5s, Verdict::kRetry, 5s},
          {503, false, 1s, Verdict::kRetry, 2s},
          {429, false, 999999s, Verdict::kRetry, 120s},
          {503, false, {}, Verdict::kRetry, 8s}}},
    };
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Try>& tries = c.tries;
        ChapterRetries retries(kStart);
        Clock::time_point now = kStart + 10ms;
        for (std::size_t i = 0; i < tries.size(); ++i) {
            const Try& t = tries[i];
            SCOPED_TRACE(testing::Message() << "try " << i + 1);
            ASSERT_TRUE(retries.MayStart(7, now));
            const Verdict verdict =
                retries.Report(7, {t.status, t.withText, t.retryAfter, now - 5ms}, now);
            ASSERT_EQ(verdict, t.verdict);
            EXPECT_EQ(retries.IsGivenUp(7), verdict == Verdict::kGivenUp);
            if (verdict == Verdict::kGivenUp) {
                EXPECT_FALSE(retries.MayStart(7, now + 1h));
            } else if (verdict == Verdict::kRetry) {
                EXPECT_FALSE(retries.MayStart(7, now + t.wait - 1ms));
                now += t.wait;
            }
            EXPECT_TRUE(retries.MayStart(8, now));  // other rows are not held
        }
    }
}

// A new download forgets every row, given up or waiting, and an answer to a request sent before
// it changes nothing; the first wait sets the whole schedule.
TEST(ChapterRetriesTest, ResetForgetsRowsAndEarlierAnswersAndTheScheduleScales) {
    ChapterRetries retries(kStart);
    Clock::time_point now = kStart + 10ms;
    for (int i = 0; i < 8; ++i) retries.Report(1, {404, false, {}, now}, now);
    retries.Report(2, {0, false, {}, now}, now);
    ASSERT_TRUE(retries.IsGivenUp(1));
    ASSERT_FALSE(retries.MayStart(2, now));

    const Clock::time_point sent = now;
    now += 1ms;
    retries.Reset(now);
    EXPECT_FALSE(retries.IsGivenUp(1));
    EXPECT_TRUE(retries.MayStart(1, now));
    EXPECT_TRUE(retries.MayStart(2, now));
    EXPECT_EQ(retries.Report(3, {404, false, {}, sent}, now), Verdict::kRetry);
    EXPECT_TRUE(retries.MayStart(3, now));

    retries.SetFirstWait(10ms);
    for (int i = 0; i < 9; ++i) retries.Report(4, {503, false, {}, now}, now);
    EXPECT_FALSE(retries.MayStart(4, now + 639ms));
    EXPECT_TRUE(retries.MayStart(4, now + 640ms));
}

struct LineCase {
    int status;
    const char* reason;
};

TEST(ChapterRetriesTest, GivenUpLineNamesTheChapterAndWhy) {
    const LineCase cases[] = {
        {404, expected::kGivenUp404},
        {410, expected::kGivenUp410},
        {403, expected::kGivenUp403},
        {200, expected::kGivenUpNoText},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(GivenUpLine("\xB5\xDA\x31\xD5\xC2", c.status),
                  ConcatText("\xB5\xDA\x31\xD5\xC2", c.reason))
            << c.status;
    }
}

}  // namespace
