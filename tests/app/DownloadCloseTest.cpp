#include <chrono>

#include "WorkflowTestSupport.h"
#include "app/DownloadObjects.h"
#include "app/StartExit.h"
#include "concurrency/ItemQueue.h"
#include "concurrency/TaskPool.h"
#include "text/Primitives.h"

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

}  // namespace
