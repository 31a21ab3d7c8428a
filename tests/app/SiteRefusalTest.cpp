// Download from a site that refuses (429 or 503) some of the requests: the pace of chapter starts
// follows its answers, and the log box says when it slows down.
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "ExpectedMessages.h"
#include "WorkflowTestSupport.h"
#include "app/ChapterPaths.h"
#include "app/DownloadObjects.h"
#include "app/StartExit.h"
#include "app/TaskbarProgress.h"
#include "text/Primitives.h"

namespace {

using namespace std::chrono_literals;

// The log box's lines of a slowdown, as the tests expect their GBK bytes.
// 网站繁忙，暂停下载 <seconds> 秒，之后每 <milliseconds> 毫秒下载一章
Text PauseLine(int seconds, int milliseconds) {
    return ConcatText("\xCD\xF8\xD5\xBE\xB7\xB1\xC3\xA6\xA3\xAC\xD4\xDD\xCD\xA3\xCF\xC2\xD4\xD8 ",
                      ToText(seconds), " \xC3\xEB\xA3\xAC\xD6\xAE\xBA\xF3\xC3\xBF ",
                      ToText(milliseconds), " \xBA\xC1\xC3\xEB\xCF\xC2\xD4\xD8\xD2\xBB\xD5\xC2");
}
// 网站繁忙，放慢下载：每 <milliseconds> 毫秒下载一章
Text SlowerLine(int milliseconds) {
    return ConcatText(
        "\xCD\xF8\xD5\xBE\xB7\xB1\xC3\xA6\xA3\xAC\xB7\xC5\xC2\xFD\xCF\xC2\xD4\xD8\xA3\xBA\xC3\xBF ",
        ToText(milliseconds), " \xBA\xC1\xC3\xEB\xCF\xC2\xD4\xD8\xD2\xBB\xD5\xC2");
}

class SiteRefusalTest : public WorkflowTest {
  protected:
    // A book collected into the list through the window.
    int CollectNewBook(int chapters) {
        title = UniqueTitle("refusal");
        const int book = AddBook(title, chapters);
        OpenWorkflowWindow();
        CollectBook(book, chapters);
        return book;
    }

    // Every chapter of the book is written as it was served.
    void ExpectEveryChapterFile(int chapters) {
        for (int row = 0; row < chapters; ++row) {
            EXPECT_EQ(FileBytes(ChapterFilePath(title, ToText(row))),
                      ExpectedChapterFile(ChapterName(row), row).Str())
                << row;
        }
    }

    void ExpectRetryAfterHeld(const Refusal& refusal, std::chrono::milliseconds atLeast,
                              std::chrono::milliseconds atMost) {
        const int book = CollectNewBook(1);
        site.SetChapterFaults(book, 0, {.refusedRequests = 1, .refusal = refusal});

        Press("按钮_下载");
        EXPECT_EQ(WaitForMessage(), Text(expected::kDownloadDone));
        const std::vector<ServedRequest> served = site.ServedRequests();
        ASSERT_EQ(served.size(), 2u);
        const auto waited = served[1].arrived - served[0].arrived;
        EXPECT_GE(waited, atLeast);
        EXPECT_LT(waited, atMost);
        EXPECT_EQ(SlowdownLineCount(), 1);
        ExpectEveryChapterFile(1);
    }

    void ExpectFewRefusalsUnderALimit(int status) {
        constexpr int kChapters = 40;
        CollectNewBook(kChapters);
        site.SetRateLimit({10, 2, {status}});

        Press("按钮_下载");
        EXPECT_EQ(WaitForMessage(60s), Text(expected::kDownloadDone));
        ExpectEveryChapterFile(kChapters);
        const std::vector<ServedRequest> served = site.ServedRequests();
        const auto refused = std::count_if(served.begin(), served.end(),
                                           [](const ServedRequest& r) { return r.refused; });
        EXPECT_EQ(static_cast<long>(served.size()), kChapters + refused);
        EXPECT_GE(refused, 1);  // the first burst at 20 a second outruns the limit
        EXPECT_LE(refused, 8);
        EXPECT_GE(SlowdownLineCount(), 1);
        EXPECT_LE(SlowdownLineCount(), refused);
    }

    // Lines of the log box that tell of a slowdown: they begin "网站繁忙，".
    static int SlowdownLineCount() {
        const TextArray lines = SplitText(GetEditText(EditBox::Log), "\r\n");
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const Text& line) {
            return FindText(line, "\xCD\xF8\xD5\xBE\xB7\xB1\xC3\xA6\xA3\xAC") == 1;
        }));
    }

    Text title;
};

// The refused chapter's next request waits for the Retry-After, as delay-seconds or as an HTTP
// date, and only the dispatcher's 50 ms turn comes on top (a second more is tolerated for a
// loaded machine). One log line tells the pause.
TEST_F(SiteRefusalTest, RetryAfterDelaySecondsHoldsTheNextStart) {
    ExpectRetryAfterHeld({503, RetryAfterForm::Seconds, 1}, 1000ms, 2050ms);
    EXPECT_EQ(LogLineCount(PauseLine(1, 100)), 1);
}

TEST_F(SiteRefusalTest, RetryAfterDateHoldsTheNextStart) {
    // The date is the first whole second at least 2 s ahead: a wait of 2 to 3 s.
    ExpectRetryAfterHeld({429, RetryAfterForm::HttpDate, 2}, 1995ms, 4050ms);
}

// The taskbar button follows the download: normal while chapters are fetched, paused while the
// site's Retry-After holds it back, no progress once it is done.
TEST_F(SiteRefusalTest, TaskbarProgressFollowsTheDownload) {
    constexpr int kChapters = 3;
    const int book = CollectNewBook(kChapters);
    site.SetChapterFaults(book, 1,
                          {.refusedRequests = 1, .refusal = {429, RetryAfterForm::Seconds, 1}});
    std::vector<TaskbarProgress> seen;
    const auto note = [this, &seen] {
        const TaskbarProgress& kept = window()->TaskbarProgressKept();
        if (seen.empty() || !(seen.back() == kept)) seen.push_back(kept);
        return !OpenMessageBoxes().empty();
    };

    Press("按钮_下载");
    ASSERT_TRUE(PumpUntil(note, 20s));
    EXPECT_EQ(WaitForMessage(), Text(expected::kDownloadDone));
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), (TaskbarProgress{}));
    EXPECT_EQ(seen[1], (TaskbarProgress{ProgressState::kNormal, 0, kChapters}));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const TaskbarProgress& progress) {
        return progress.state == ProgressState::kPaused && progress.total == kChapters;
    }));
    EXPECT_EQ(seen.back(), (TaskbarProgress{}));  // done: cleared before the box is shown
    for (std::size_t i = 2; i + 1 < seen.size(); ++i) EXPECT_GE(seen[i].done, seen[i - 1].done);
}

// A malformed Retry-After counts as absent: the download slows, with no pause.
TEST_F(SiteRefusalTest, MalformedRetryAfterCountsAsAbsent) {
    const int book = CollectNewBook(1);
    site.SetChapterFaults(book, 0,
                          {.refusedRequests = 1, .refusal = {503, RetryAfterForm::Raw, 0, "1.5"}});
    Press("按钮_下载");
    EXPECT_EQ(WaitForMessage(), Text(expected::kDownloadDone));
    EXPECT_EQ(LogLineCount(SlowerLine(100)), 1);
    EXPECT_EQ(site.ChapterRequestCount(book, 0), 2);
}

// A huge Retry-After holds for the two-minute cap; Esc during that pause closes the window and
// stops the download at once: the exit routine returns long before the pause would end.
TEST_F(SiteRefusalTest, EscDuringAHugePauseEndsTheDownloadAtOnce) {
    const int book = CollectNewBook(1);
    site.SetChapterFaults(
        book, 0,
        {.refusedRequests = 1, .refusal = {429, RetryAfterForm::Raw, 0, "99999999999999999999"}});
    Press("按钮_下载");
    ASSERT_TRUE(PumpUntil([] { return LogLineCount(PauseLine(120, 100)) == 1; }));
    PumpFor(200ms);
    EXPECT_EQ(site.ChapterRequestCount(book, 0), 1);  // held back

    const auto start = std::chrono::steady_clock::now();
    QTest::keyClick(window()->AddressBox(), Qt::Key_Escape);
    EXPECT_FALSE(window()->isVisible());
    RunExitRoutine();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    RecordProperty(
        "exit_ms",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
    EXPECT_LT(elapsed, 10s);  // far below the 120 s pause
    EXPECT_TRUE(OpenMessageBoxes().empty());
    EXPECT_EQ(site.ChapterRequestCount(book, 0), 1);

    CreateDownloadObjects();  // the next test gets fresh objects, as a new process would
}

// A site that allows 10 requests a second in bursts of 2: refusals slow the download, every
// chapter arrives, only a few requests are refused, and each slowdown is one log line.
TEST_F(SiteRefusalTest, RateLimitedSiteAnswering503GetsEveryChapterWithFewRefusals) {
    ExpectFewRefusalsUnderALimit(503);
}

TEST_F(SiteRefusalTest, RateLimitedSiteAnswering429GetsEveryChapterWithFewRefusals) {
    ExpectFewRefusalsUnderALimit(429);
}

}  // namespace
