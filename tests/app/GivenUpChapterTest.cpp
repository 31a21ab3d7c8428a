// A chapter the site lost: the download gives it up and ends, and Merge can go on without it.
#include <algorithm>

#include "../epub/BookCheck.h"
#include "ExpectedMessages.h"
#include "WorkflowTestSupport.h"
#include "app/ChapterPaths.h"
#include "app/ChapterRetries.h"
#include "app/TaskbarProgress.h"
#include "text/GbkConversion.h"
#include "text/Primitives.h"

namespace {

using namespace std::chrono_literals;

// The schedule of the tests: a hundredth of the real one, so eight tries take 1.3 s, not 127 s.
constexpr std::chrono::milliseconds kFirstWait{10};

class GivenUpChapterTest : public WorkflowTest {
  protected:
    void SetUp() override {
        WorkflowTest::SetUp();
        CurrentChapterRetries().SetFirstWait(kFirstWait);
    }

    int CollectNewBook(int chapters) {
        title = UniqueTitle("lost");
        const int book = AddBook(title, chapters);
        OpenWorkflowWindow();
        CollectBook(book, chapters);
        return book;
    }

    // The chapter file a downloaded row wrote, as the novel holds it.
    std::string NovelChapter(int row) const {
        return "\r\n\r\n" + ExpectedChapterFile(ChapterName(row), row).Str();
    }

    Text title;
};

// One chapter of 30 answers 404 for ever: it is tried 8 times, each try after a longer wait than
// the last, then given up with one log line; the download ends with one box counting it and the
// taskbar button in its error state. Merge asks: no keeps the refusal, yes (Enter, the default)
// gives the other chapters in order with one line naming the missing one in its place, in the
// novel file and in the book. 下载 pressed again tries the row afresh.
TEST_F(GivenUpChapterTest, OneChapterGoneEndsTheDownloadAndMergeGoesOnWithoutIt) {
    constexpr int kChapters = 30;
    constexpr int kGone = 7;
    const int book = CollectNewBook(kChapters);
    site.SetChapterFaults(book, kGone, {.goneStatus = 404});

    Press("按钮_下载");
    EXPECT_EQ(WaitForMessage(60s), Text(expected::kOneNotDownloaded));
    EXPECT_EQ(window()->TaskbarProgressKept(),
              (TaskbarProgress{ProgressState::kError, kChapters - 1, kChapters}));
    CloseMessageBoxes();
    EXPECT_EQ(site.ChapterRequestCount(book, kGone), 8);
    EXPECT_EQ(LogLineCount(ConcatText(ChapterName(kGone), expected::kGivenUp404)), 1);
    EXPECT_EQ(ListFindRows(kColumnStatus, kMarkPending), std::vector<int>{kGone});
    std::vector<std::chrono::steady_clock::time_point> tries;
    for (const ServedRequest& served : site.ServedRequests()) {
        if (served.chapter == kGone) tries.push_back(served.arrived);
    }
    ASSERT_EQ(tries.size(), 8u);
    for (std::size_t i = 1; i < tries.size(); ++i) {
        EXPECT_GE(tries[i] - tries[i - 1], kFirstWait * (1 << (i - 1))) << i;
    }

    Press("按钮_合成");
    EXPECT_EQ(WaitForQuestion(), Text(expected::kMergeWithoutOne));
    AnswerQuestions(Answer::kNo);
    EXPECT_EQ(WaitForMessage(), Text(expected::kMergeRefused));
    CloseMessageBoxes();
    EXPECT_FALSE(FileExists(NovelFilePath(title)));

    Press("按钮_合成");
    EXPECT_EQ(WaitForQuestion(), Text(expected::kMergeWithoutOne));
    AnswerQuestions(Answer::kEnter);
    EXPECT_EQ(WaitForMessage(), Text(expected::kMergeDone));
    CloseMessageBoxes();
    std::string novel;
    for (int row = 0; row < kChapters; ++row) {
        novel += row == kGone ? ConcatText("\r\n\r\n\r\n\r\n", expected::kNotDownloadedBefore,
                                           ChapterName(row), expected::kNotDownloadedAfter)
                                    .Str()
                              : NovelChapter(row);
    }
    EXPECT_EQ(FileBytes(NovelFilePath(title)), novel);
    ExpectBookMatchesNovel(GbkToUtf8(NovelBookPath(title)), GbkToUtf8(NovelFilePath(title)));

    site.SetChapterFaults(book, kGone, {});
    Press("按钮_下载");
    EXPECT_EQ(WaitForMessage(), Text(expected::kDownloadDone));
    EXPECT_EQ(site.ChapterRequestCount(book, kGone), 9);
    EXPECT_EQ(FileBytes(ChapterFilePath(title, ToText(kGone))),
              ExpectedChapterFile(ChapterName(kGone), kGone).Str());
}

struct LostCase {
    const char* what;
    ChapterFaults faults;
    const char* reason;  // after the chapter name in the log line
};

// Every kind of lost page is given up after eight answers; a server error for ever never is, and
// the download goes on trying it (no box).
TEST_F(GivenUpChapterTest, LostPagesAreGivenUpAndAServerErrorNeverIs) {
    const LostCase cases[] = {
        {"410", {.goneStatus = 410}, expected::kGivenUp410},
        {"no content block", {.missingContentRequests = 1000}, expected::kGivenUpNoText},
        {"another answer of the site", {.goneStatus = 403}, expected::kGivenUp403},
    };
    const int chapters = static_cast<int>(std::size(cases)) + 2;
    const int book = CollectNewBook(chapters);
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        site.SetChapterFaults(book, row, cases[row].faults);
    }
    const int busy = chapters - 1;  // answers 500 for ever
    site.SetChapterFaults(book, busy, {.refusedRequests = 1000, .refusal = {500}});

    Press("按钮_下载");
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        SCOPED_TRACE(cases[row].what);
        const Text line = ConcatText(ChapterName(row), cases[row].reason);
        EXPECT_TRUE(PumpUntil([&] { return LogLineCount(line) == 1; }, 60s));
        EXPECT_EQ(site.ChapterRequestCount(book, row), 8);
    }
    // The failing chapter is tried past the eighth time and never given up.
    EXPECT_TRUE(PumpUntil([&] { return site.ChapterRequestCount(book, busy) > 8; }, 60s));
    EXPECT_TRUE(OpenMessageBoxes().empty());
    EXPECT_EQ(ListGetCell(busy, kColumnStatus), Text(kMarkPending));
    EXPECT_EQ(ListGetCell(busy - 1, kColumnStatus), Text(kMarkDone));
}

}  // namespace
