#include "app/DispatchDownloads.h"

#include <chrono>
#include <cstdint>
#include <vector>

#include "app/ChapterPaths.h"
#include "app/DownloadChapter.h"
#include "app/DownloadObjects.h"
#include "app/GlobalState.h"
#include "app/ThreadHelpers.h"
#include "app/WindowOperations.h"
#include "concurrency/ItemQueue.h"
#include "concurrency/PumpingDelay.h"
#include "concurrency/TaskPool.h"
#include "text/Primitives.h"

namespace {

// "下载完成！" (GBK)
constexpr char kDownloadDone[] = "\xCF\xC2\xD4\xD8\xCD\xEA\xB3\xC9\xA3\xA1";
// The length of one dispatcher turn, which bounds the start rate to 20 chapters a second.
constexpr std::chrono::milliseconds kTurnLength{50};

// Turns start on a clock that ticks every turn length: the pause after a turn lasts until the
// next tick, so neither the turn's own work nor a late wake-up from the pause slows the rate.
// A turn that begins a whole turn length late restarts the clock, so turns never bunch up.
class TurnClock {
  public:
    TurnClock() : nextTurn_(Now() + kTurnLength) {}

    void PauseUntilNextTurn() {
        const auto now = Now();
        if (now - nextTurn_ >= kTurnLength) nextTurn_ = now;
        if (nextTurn_ > now) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(nextTurn_ - now);
            PumpingDelay(static_cast<std::int32_t>(left.count()));
        }
        nextTurn_ += kTurnLength;
    }

  private:
    static std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }

    std::chrono::steady_clock::time_point nextTurn_;
};

// The running dispatcher; touched on the window thread only.
ThreadHandle& DispatchThread() {
    static ThreadHandle handle;
    return handle;
}

// The row numbers of every row still marked "×", in list order, as their number cells give them.
std::vector<std::int32_t> PendingRowNumbers() {
    std::vector<std::int32_t> numbers;
    for (int row : ListFindRows(kColumnStatus, kMarkPending)) {
        numbers.push_back(ToInt(ListGetCell(row, kColumnNumber)));
    }
    return numbers;
}

void QueueRows(const std::vector<std::int32_t>& numbers) {
    WithChapterQueue([&numbers](ItemQueue& queue) {
        queue.Clear();
        for (std::int32_t number : numbers) queue.PushInteger(number);
    });
}

// One task at most: when a worker is idle and the queue yields a row. A row taken from the queue
// is always handed out, even when the dispatcher is being stopped meanwhile.
void SubmitNextRow(std::int32_t routine) {
    WithDownloadObjects([routine](ItemQueue& queue, TaskPool& pool) {
        std::int32_t row = 0;
        if (pool.GetIdleCount() > 0 && queue.PopInteger(row)) {
            pool.SubmitAddress(routine, row);
        }
    });
}

}  // namespace

void OnDownloadClicked() {
    MakeDirectory(ChapterDirectoryPath(GetNovelTitle()));
    QueueRows(PendingRowNumbers());
    StopThread(DispatchThread());
    DispatchThread() = StartThread(DispatchDownloads);
}

void StopDispatchThread() {
    StopThread(DispatchThread());
}

void DispatchDownloads() {
    const std::int32_t routine = ToInt(&DownloadChapter);
    TurnClock clock;
    while (!IsStopRequested()) {
        if (AllChaptersDone()) {
            if (!IsStopRequested()) ShowMessage(kDownloadDone);
            return;
        }
        SubmitNextRow(routine);
        clock.PauseUntilNextTurn();
    }
}

bool AllChaptersDone() {
    return ListFindFirstRow(kColumnStatus, kMarkPending) < 0;
}
