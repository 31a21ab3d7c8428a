#include <atomic>
#include <chrono>
#include <thread>

#include "WorkflowTestSupport.h"
#include "app/DownloadObjects.h"
#include "app/StartExit.h"
#include "concurrency/ItemQueue.h"
#include "concurrency/TaskPool.h"
#include "text/Primitives.h"
#include "web/WebRequest.h"

namespace {

using DownloadCloseTest = WorkflowTest;

int BusyWorkers() {
    int busy = -1;
    WithDownloadPool([&](TaskPool& pool) { busy = pool.GetBusyCount(); });
    return busy;
}

// Closing the window while ten workers wait for pages that stall for a minute: the exit routine
// aborts the requests, lets the tasks return and releases the queue and the pool, long before
// any stall would end. Nothing is used after it has been released (ASan and TSan runs check).
TEST_F(DownloadCloseTest, ExitWithTenDownloadsInFlightEndsAtOnce) {
    constexpr int kChapters = 14;
    const Text title = UniqueTitle("close");
    const int book = AddBook(title, kChapters);
    for (int row = 0; row < kChapters; ++row) site.SetChapterFaults(book, row, {.stallMs = 60000});
    OpenWorkflowWindow();
    CollectBook(book, kChapters);

    Press("按钮_下载");
    ASSERT_TRUE(PumpUntil([&] {
        int requests = 0;
        for (int row = 0; row < kChapters; ++row) requests += site.ChapterRequestCount(book, row);
        return requests == kDownloadWorkerCount && BusyWorkers() == kDownloadWorkerCount;
    }));

    const auto start = std::chrono::steady_clock::now();
    CloseWindow();
    RunExitRoutine();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    RecordProperty("exit_ms", static_cast<int>(elapsed.count()));

    EXPECT_LT(elapsed, std::chrono::seconds(10));  // far below the stall: requests were aborted
    EXPECT_FALSE(WithDownloadPool([](TaskPool&) {}));
    EXPECT_FALSE(WithChapterQueue([](ItemQueue&) {}));
    for (int row = 0; row < kChapters; ++row) EXPECT_LE(site.ChapterRequestCount(book, row), 1);
    EXPECT_TRUE(OpenMessageBoxes().empty());

    // The next test gets fresh objects, as a new process would.
    CreateDownloadObjects();
}

std::atomic<bool> titleTaskRunning{false};
std::atomic<bool> titleTaskDone{false};
Text titleSeenAtExit;  // written before titleTaskDone is set

// A task that is past its request when the exit routine begins (requests are aborted), then
// reads the title as the chapter write does.
void ReadTitleOnceExitBegins(std::int32_t, std::int32_t) {
    titleTaskRunning = true;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!WebRequestsAborted() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    titleSeenAtExit = GetNovelTitle();
    titleTaskDone = true;
}

// The exit routine frees the title only after running tasks have returned, so a chapter whose
// page has arrived is still written under its title.
TEST_F(DownloadCloseTest, RunningTaskStillFindsTheTitleDuringTheExit) {
    const Text title = UniqueTitle("exit");
    OpenWorkflowWindow();
    SetNovelTitle(title);
    ASSERT_TRUE(WithDownloadPool([](TaskPool& pool) { pool.Submit(ReadTitleOnceExitBegins); }));
    ASSERT_TRUE(PumpUntil([] { return titleTaskRunning.load(); }));

    CloseWindow();
    RunExitRoutine();
    EXPECT_TRUE(titleTaskDone);
    EXPECT_EQ(titleSeenAtExit, title);
    EXPECT_EQ(GetNovelTitle(), Text());  // freed once the task has returned

    CreateDownloadObjects();
}

}  // namespace
