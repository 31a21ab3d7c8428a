#include "app/DispatchDownloads.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "app/ChapterPaths.h"
#include "app/ChapterRetries.h"
#include "app/Collect.h"
#include "app/DispatchProgress.h"
#include "app/DownloadChapter.h"
#include "app/DownloadObjects.h"
#include "app/DownloadPace.h"
#include "app/GlobalState.h"
#include "app/TaskbarProgress.h"
#include "app/ThreadHelpers.h"
#include "app/UserTexts.h"
#include "app/WindowOperations.h"
#include "concurrency/ItemQueue.h"
#include "concurrency/PumpingDelay.h"
#include "concurrency/TaskPool.h"
#include "text/Primitives.h"

namespace {

// The length of one dispatcher turn, which bounds the start rate to 20 chapters a second.
constexpr std::chrono::milliseconds kTurnLength{50};

// Turns follow a clock that ticks every turn length, so neither a turn's own work nor a late
// wake-up from the pause slows the rate below one turn per tick. A turn that starts a whole turn
// length late restarts the clock from its own start, and two turns never start less than half a
// turn length apart, so late turns are not made up for in a burst.
class TurnClock {
  public:
    using Clock = std::chrono::steady_clock;

    TurnClock() : tick_(Clock::now()) {}

    void TurnStarts() {
        turnStart_ = Clock::now();
        if (turnStart_ - tick_ >= kTurnLength) tick_ = turnStart_;
    }

    void PauseUntilNextTurn() {
        tick_ = std::max(tick_ + kTurnLength, turnStart_ + kTurnLength / 2);
        const auto left = tick_ - Clock::now();
        if (left > Clock::duration::zero()) {
            PumpingDelay(static_cast<std::int32_t>(
                std::chrono::ceil<std::chrono::milliseconds>(left).count()));
        }
    }

  private:
    Clock::time_point tick_;
    Clock::time_point turnStart_;
};

// The running dispatcher; touched on the window thread only.
ThreadHandle& DispatchThread() {
    static ThreadHandle handle;
    return handle;
}

// The row numbers of the rows from `firstRow` on still marked "×", in list order, as their
// number cells give them.
std::vector<std::int32_t> PendingRowNumbers(int firstRow) {
    const std::vector<Text> numberCells = ListGetColumn(kColumnNumber);
    std::vector<std::int32_t> numbers;
    for (int row : ListFindRows(kColumnStatus, kMarkPending)) {
        const auto index = static_cast<std::size_t>(row);
        if (row >= firstRow && index < numberCells.size()) {
            numbers.push_back(ToInt(numberCells[index]));
        }
    }
    return numbers;
}

void QueueRows(const std::vector<std::int32_t>& numbers) {
    WithChapterQueue([&numbers](ItemQueue& queue) {
        queue.Clear();
        for (std::int32_t number : numbers) queue.PushInteger(number);
    });
}

// Follows the list while a collection still adds rows: the rows listed after the download
// started are queued as they appear, so the download covers the whole finished list. A list
// emptied by a new collection is followed from its first row again.
class ListFollower {
  public:
    explicit ListFollower(int queuedRows) : queuedRows_(queuedRows) {}

    void QueueNewRows() {
        const int rows = ListRowCount();
        if (rows < queuedRows_) {
            // A new collection: its rows are other chapters than the tries kept were for.
            queuedRows_ = 0;
            CurrentChapterRetries().Reset(ChapterRetries::Clock::now());
        }
        if (rows == queuedRows_) return;
        // The collection has set the title by now; at the click it may not have.
        MakeDirectory(ChapterDirectoryPath(GetNovelTitle()));
        const std::vector<std::int32_t> numbers = PendingRowNumbers(queuedRows_);
        queuedRows_ = rows;
        // A stopped dispatcher leaves the queue to its successor.
        RunUnlessStopped([&numbers] {
            WithChapterQueue([&numbers](ItemQueue& queue) {
                for (std::int32_t number : numbers) queue.PushInteger(number);
            });
        });
    }

  private:
    int queuedRows_;
};

// Pops the first queued row whose retry wait is over at `now`; the rows still waiting go back to
// the end of the queue, in their order. False when no queued row may start.
bool PopStartableRow(ItemQueue& queue, DownloadPace::Clock::time_point now, std::int32_t& row) {
    const ChapterRetries& retries = CurrentChapterRetries();
    for (std::int32_t left = queue.GetCount(); left > 0 && queue.PopInteger(row); --left) {
        if (retries.MayStart(row, now)) return true;
        queue.PushInteger(row);
    }
    return false;
}

// Ends the download when no row is left to fetch: every row "√" gives the completion message; rows
// still "×" that are all given up give one box saying how many could not be downloaded (the log
// has named each), with the taskbar button in its error state. False while a row is still to be
// fetched.
bool EndIfSettled() {
    const int firstPending = ListFindFirstRow(kColumnStatus, kMarkPending);
    const ChapterRetries& retries = CurrentChapterRetries();
    std::size_t givenUp = 0;
    if (firstPending >= 0) {
        if (!retries.IsGivenUp(firstPending)) return false;
        const std::vector<int> pending = ListFindRows(kColumnStatus, kMarkPending);
        if (!std::ranges::all_of(pending, [&](int row) { return retries.IsGivenUp(row); })) {
            return false;
        }
        givenUp = pending.size();
    }
    // Dropped when the dispatcher has been stopped meanwhile. A collection that listed nothing
    // leaves nothing done.
    if (givenUp > 0) {
        ShowDownloadProgress(ProgressState::kError);
        ShowMessage(ConcatText(kSomeNotDownloadedBefore, ToText(static_cast<int>(givenUp)),
                               kSomeNotDownloadedAfter));
    } else if (ListRowCount() == 0) {
        ClearDispatchProgress();
        AppendEditTextLine(EditBox::Log, kNothingToDownload);
    } else {
        ClearDispatchProgress();
        ShowMessage(kDownloadDone);
    }
    return true;
}

}  // namespace

void SubmitNextRow(std::int32_t routine) {
    // The stop test and the pop are one step: StopThread cannot slip in between, and a row once
    // taken is always handed out.
    RunUnlessStopped([routine] {
        WithDownloadObjects([routine](ItemQueue& queue, TaskPool& pool) {
            std::int32_t row = 0;
            DownloadPace& pace = CurrentDownloadPace();
            const auto now = DownloadPace::Clock::now();
            if (pool.GetIdleCount() > 0 && pace.MayStart(now) && PopStartableRow(queue, now, row)) {
                pace.Started(now);
                pool.SubmitAddress(routine, row);
            }
        });
    });
}

void OnDownloadClicked() {
    const int listedRows = ListRowCount();
    if (listedRows == 0 && !CollectionRunning()) {
        AppendEditTextLine(EditBox::Log, kNothingToDownload);
        return;
    }
    MakeDirectory(ChapterDirectoryPath(GetNovelTitle()));
    QueueRows(PendingRowNumbers(0));
    CurrentDownloadPace().Reset(DownloadPace::Clock::now());
    // Rows given up by the last download are tried afresh.
    CurrentChapterRetries().Reset(ChapterRetries::Clock::now());
    StopThread(DispatchThread());
    DispatchThread() = StartThread([listedRows] { DispatchDownloads(listedRows); });
}

void StopDispatchThread() {
    StopThread(DispatchThread());
}

void DispatchDownloads(int queuedRows) {
    const std::int32_t routine = ToInt(&DownloadChapter);
    TurnClock clock;
    ListFollower list(queuedRows);
    while (!IsStopRequested()) {
        clock.TurnStarts();
        // Asked before the list is read: once no collection runs, every row it listed is seen.
        const bool listing = CollectionRunning();
        list.QueueNewRows();
        if (!listing && EndIfSettled()) return;
        ShowDispatchProgress();
        SubmitNextRow(routine);
        clock.PauseUntilNextTurn();
    }
}
