#include "WorkflowTestSupport.h"
#include "app/DownloadObjects.h"
#include "app/StartExit.h"
#include "concurrency/ItemQueue.h"
#include "concurrency/TaskPool.h"

namespace {

using DownloadObjectsTest = WorkflowTest;

struct PoolCounts {
    int state = -1;
    int threads = -1;
    int idle = -1;
};

PoolCounts ReadPool() {
    PoolCounts counts;
    WithDownloadPool([&](TaskPool& pool) {
        counts.state = pool.GetState();
        counts.threads = pool.GetThreadCount();
        counts.idle = pool.GetIdleCount();
    });
    return counts;
}

// Start-up makes an empty queue and a stopped pool; the window starts ten workers; the exit
// routine releases both, after which every use finds nothing, until start-up runs again.
TEST_F(DownloadObjectsTest, CreatedAtStartStartedWithTheWindowReleasedAtExit) {
    RunExitRoutine();
    EXPECT_FALSE(WithDownloadPool([](TaskPool&) {}));
    EXPECT_FALSE(WithChapterQueue([](ItemQueue&) {}));
    EXPECT_FALSE(WithDownloadObjects([](ItemQueue&, TaskPool&) {}));
    StartDownloadPool();  // nothing to start

    CreateDownloadObjects();
    EXPECT_EQ(ReadPool().state, TaskPool::kStopped);
    EXPECT_EQ(QueuedRowCount(), 0);
    CreateDownloadObjects();  // a second call keeps the objects

    OpenWorkflowWindow();
    const PoolCounts running = ReadPool();
    EXPECT_EQ(running.state, TaskPool::kRunning);
    EXPECT_EQ(running.threads, kDownloadWorkerCount);
    EXPECT_EQ(running.idle, kDownloadWorkerCount);

    // Idle workers do not hold up the exit.
    CloseWindow();
    RunExitRoutine();
    EXPECT_FALSE(WithDownloadObjects([](ItemQueue&, TaskPool&) {}));
    CreateDownloadObjects();
}

}  // namespace
