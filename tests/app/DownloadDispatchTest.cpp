#include <atomic>
#include <thread>

#include "ExpectedMessages.h"
#include "WorkflowTestSupport.h"
#include "app/ChapterPaths.h"
#include "app/ChapterRetries.h"
#include "app/DispatchDownloads.h"
#include "app/DownloadObjects.h"
#include "app/GlobalState.h"
#include "app/ThreadHelpers.h"
#include "concurrency/ItemQueue.h"
#include "text/Primitives.h"
#include "text/RoutineRegistry.h"

namespace {

using namespace std::chrono_literals;

// Download through the window's button, with the dispatcher and the pool's workers.
class DownloadDispatchTest : public WorkflowTest {
  protected:
    // A book of the site, collected into the list through the window.
    int CollectNewBook(int chapters) {
        title = UniqueTitle("dispatch");
        const int book = AddBook(title, chapters);
        OpenWorkflowWindow();
        CollectBook(book, chapters);
        return book;
    }

    // A book of the site whose rows go into the list directly, each with the given mark.
    int FillNewBook(const std::vector<const char*>& marks) {
        title = UniqueTitle("dispatch");
        const int book = AddBook(title, static_cast<int>(marks.size()));
        OpenWorkflowWindow();
        SetNovelTitle(title);
        FillRows(book, marks);
        return book;
    }

    Text title;
};

// With nothing listed and nothing being listed, 下载 only says so in the log: no "下载完成！".
TEST_F(DownloadDispatchTest, EmptyListWithoutCollectionOnlyLogsNothingToDownload) {
    OpenWorkflowWindow();
    Press("按钮_下载");
    PumpFor(300ms);
    EXPECT_TRUE(OpenMessageBoxes().empty());
    EXPECT_EQ(LogLineCount(expected::kNothingToDownload), 1);
    EXPECT_EQ(QueuedRowCount(), 0);
}

// 下载 pressed while Collect still waits for the catalogue downloads the whole list that Collect
// then gives: "下载完成！" comes only when every row is "√". A collection that lists nothing
// leaves only the log line.
TEST_F(DownloadDispatchTest, DownloadDuringACollectionWaitsForTheWholeList) {
    constexpr int kChapters = 12;
    title = UniqueTitle("dispatch");
    const int book = AddBook(title, kChapters);
    site.SetCatalogueForm(book, {.delayMs = 700});
    OpenWorkflowWindow();
    StartCollecting(book);
    Press("按钮_下载");
    EXPECT_TRUE(PumpUntil([] { return !OpenMessageBoxes().empty(); }));
    EXPECT_EQ(ListRowCount(), kChapters);
    EXPECT_TRUE(ListFindRows(kColumnStatus, kMarkPending).empty());
    EXPECT_EQ(WaitForMessage(), Text(expected::kDownloadDone));
    CloseMessageBoxes();
    for (int row = 0; row < kChapters; ++row) {
        EXPECT_EQ(FileBytes(ChapterFilePath(title, ToText(row))),
                  ExpectedChapterFile(ChapterName(row), row).Str())
            << row;
    }

    const int untitled = AddBook(UniqueTitle("untitled"), 2);
    site.SetCatalogueForm(untitled, {.withTitle = false, .delayMs = 300});
    StartCollecting(untitled);
    Press("按钮_下载");
    EXPECT_EQ(WaitForMessage(), Text(expected::kNoTitle));
    CloseMessageBoxes();
    EXPECT_TRUE(PumpUntil([] { return LogLineCount(expected::kNothingToDownload) == 1; }));
    PumpFor(200ms);
    EXPECT_TRUE(OpenMessageBoxes().empty());
}

TEST_F(DownloadDispatchTest, OnlyPendingRowsAreFetchedEachOnce) {
    const std::vector<const char*> marks = {kMarkDone,    kMarkPending, kMarkDone,
                                            kMarkPending, kMarkPending, kMarkDone};
    const int book = FillNewBook(marks);

    Press("按钮_下载");
    EXPECT_EQ(WaitForMessage(), Text(expected::kDownloadDone));
    for (int row = 0; row < 6; ++row) {
        const bool pending = marks[static_cast<std::size_t>(row)] == kMarkPending;
        EXPECT_EQ(site.ChapterRequestCount(book, row), pending ? 1 : 0) << row;
        EXPECT_EQ(ListGetCell(row, kColumnStatus), Text(kMarkDone)) << row;
        EXPECT_EQ(FileBytes(ChapterFilePath(title, ToText(row))),
                  pending ? ExpectedChapterFile(ChapterName(row), row).Str() : std::string())
            << row;
    }
}

TEST_F(DownloadDispatchTest, AllRowsDoneShowsTheMessageWithoutFetching) {
    const int book = FillNewBook({kMarkDone, kMarkDone, kMarkDone});
    Press("按钮_下载");
    EXPECT_EQ(WaitForMessage(), Text(expected::kDownloadDone));
    for (int row = 0; row < 3; ++row) EXPECT_EQ(site.ChapterRequestCount(book, row), 0);
}

TEST_F(DownloadDispatchTest, PageWithoutTextIsRetriedUntilItGivesText) {
    const int book = CollectNewBook(4);
    site.SetChapterFaults(book, 1, {.missingContentRequests = 2});

    Press("按钮_下载");
    EXPECT_EQ(WaitForMessage(), Text(expected::kDownloadDone));
    EXPECT_EQ(site.ChapterRequestCount(book, 1), 3);
    EXPECT_EQ(LogLineCount(ChapterName(1)), 3);
    EXPECT_EQ(LogLineCount(ChapterName(2)), 1);
    EXPECT_EQ(FileBytes(ChapterFilePath(title, "1")), ExpectedChapterFile(ChapterName(1), 1).Str());
}

// A page without the chapter's text: the chapter is tried eight times, its name logged at each,
// then given up, and the download ends with the box counting it.
TEST_F(DownloadDispatchTest, PageWithoutTextIsGivenUpAfterEightTries) {
    CurrentChapterRetries().SetFirstWait(10ms);  // the real schedule would take two minutes
    const int book = CollectNewBook(2);
    site.SetChapterFaults(book, 0, {.missingContentRequests = 1 << 30});

    Press("按钮_下载");
    EXPECT_EQ(WaitForMessage(), Text(expected::kOneNotDownloaded));
    EXPECT_EQ(site.ChapterRequestCount(book, 0), 8);
    EXPECT_EQ(ListGetCell(0, kColumnStatus), Text(kMarkPending));
    EXPECT_EQ(ListGetCell(1, kColumnStatus), Text(kMarkDone));
    EXPECT_EQ(LogLineCount(ChapterName(0)), 8);
    EXPECT_EQ(LogLineCount(ConcatText(ChapterName(0), expected::kGivenUpNoText)), 1);
    EXPECT_FALSE(FileExists(ChapterFilePath(title, "0")));
}

TEST_F(DownloadDispatchTest, SecondPressLeavesOneDispatcherAndQueuesEachRowOnce) {
    constexpr int kChapters = 12;
    const int book = CollectNewBook(kChapters);

    // The first dispatcher waits for the window thread, which is busy with the second press.
    Press("按钮_下载");
    Press("按钮_下载");
    EXPECT_EQ(QueuedRowCount(), kChapters);

    EXPECT_EQ(WaitForMessage(), Text(expected::kDownloadDone));
    CloseMessageBoxes();
    PumpFor(300ms);
    EXPECT_TRUE(OpenMessageBoxes().empty());  // the stopped dispatcher stays silent
    for (int row = 0; row < kChapters; ++row) {
        EXPECT_EQ(site.ChapterRequestCount(book, row), 1) << row;
    }
}

TEST_F(DownloadDispatchTest, ClosingDuringADownloadNeverShowsTheMessage) {
    constexpr int kChapters = 12;
    const int book = CollectNewBook(kChapters);
    for (int row = 0; row < kChapters; ++row) site.SetChapterFaults(book, row, {.stallMs = 150});

    Press("按钮_下载");
    EXPECT_TRUE(PumpUntil([] { return ListFindFirstRow(kColumnStatus, kMarkDone) >= 0; }));
    CloseWindow();
    PumpFor(600ms);
    EXPECT_TRUE(OpenMessageBoxes().empty());
    EXPECT_LT(site.ChapterRequestCount(book, kChapters - 1), 1);
}

std::atomic<int> handedOutTasks{0};
void CountHandedOutTask(std::int32_t, std::int32_t) {
    ++handedOutTasks;
}

// A dispatcher stopped after its done test (the next press has refilled the queue for its
// successor) takes no row in its hand-out step; one still running takes the first row.
TEST_F(DownloadDispatchTest, StoppedDispatcherTakesNoRowFromTheQueue) {
    struct Case {
        const char* what;
        bool stopped;
        int handedOut;
        int leftInQueue;
    };
    const Case cases[] = {{"running", false, 1, 1}, {"stopped", true, 0, 2}};
    OpenWorkflowWindow();
    for (const Case& c : cases) {
        handedOutTasks = 0;
        WithChapterQueue([](ItemQueue& queue) {
            queue.PushInteger(4);
            queue.PushInteger(5);
        });
        std::atomic<bool> doneTestPassed{false};
        std::atomic<bool> finished{false};
        const ThreadHandle dispatcher = StartThread([&] {
            while (!doneTestPassed) std::this_thread::sleep_for(1ms);
            SubmitNextRow(ToInt(&CountHandedOutTask));
            finished = true;
        });
        if (c.stopped) StopThread(dispatcher);
        doneTestPassed = true;
        EXPECT_TRUE(PumpUntil([&] { return finished.load(); })) << c.what;
        EXPECT_TRUE(WaitForIdlePool());
        EXPECT_EQ(handedOutTasks, c.handedOut) << c.what;
        EXPECT_EQ(DrainQueue().size(), static_cast<std::size_t>(c.leftInQueue)) << c.what;
    }
}

}  // namespace
