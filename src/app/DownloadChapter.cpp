#include "app/DownloadChapter.h"

#include "app/ChapterFolder.h"
#include "app/ChapterPaths.h"
#include "app/ChapterRetries.h"
#include "app/DownloadObjects.h"
#include "app/DownloadPace.h"
#include "app/FetchChapter.h"
#include "app/GlobalState.h"
#include "app/UserTexts.h"
#include "app/WindowOperations.h"
#include "concurrency/ItemQueue.h"
#include "text/Primitives.h"

namespace {

constexpr char kHeadingBreak[] = "\r\n\r\n";

// Writes the chapter file: "\r\n\r\n", the chapter name, "\r\n\r\n", the text, as the file of
// the row's chapter, and marks "√" every row of that chapter. The title is read now, as the write
// happens. An empty title names no chapter directory, and a row that a collection has given
// another chapter meanwhile gets nothing: in both cases nothing is written or marked.
bool WriteChapterFile(int row, const Text& address, const Text& name, const Text& text) {
    const Text title = GetNovelTitle();
    if (title.IsEmpty()) return false;
    const Text headingBreak = kHeadingBreak;
    return SaveChapter(title, row, address,
                       {headingBreak.View(), name.View(), headingBreak.View(), text.View()},
                       [](int done) { ListSetCell(done, kColumnStatus, kMarkDone); });
}

void RequeueRow(std::int32_t row) {
    WithChapterQueue([row](ItemQueue& queue) { queue.PushInteger(row); });
}

// The log box's line for a count the user is told of after a chapter: name, "：", count, what.
void LogChapterCount(const Text& name, int count, const char* what) {
    if (count > 0) {
        AppendEditTextLine(EditBox::Log, ConcatText(name, kFullWidthColon, ToText(count), what));
    }
}

// Tells the chapter's tries how it was answered: a chapter without text goes back into the queue
// (to wait there until it may be tried again), or is given up with one log line saying why.
void RetryOrGiveUp(std::int32_t row, const Text& name, const Text& number,
                   const DownloadPace::Answer& answer) {
    const auto verdict = CurrentChapterRetries().Report(row, answer, ChapterRetries::Clock::now());
    if (answer.withText) return;
    if (verdict == ChapterRetries::Verdict::kGivenUp) {
        AppendEditTextLine(EditBox::Log, GivenUpLine(name, answer.status));
    } else {
        RequeueRow(ToInt(number));
    }
}

}  // namespace

Text GivenUpLine(const Text& name, int status) {
    Text reason = kNoChapterText;
    if (status == 404 || status == 410) {
        reason = ConcatText(kPageMissing, ToText(status), kFullWidthCloseParen);
    } else if (status < 200 || status >= 300) {
        reason = ConcatText(kPageUnreadable, ToText(status), kFullWidthCloseParen);
    }
    return ConcatText(name, kFullWidthColon, reason, kGivenUpForThisDownload);
}

Text SlowdownLine(const DownloadPace::Slowdown& slowdown) {
    const Text every =
        ConcatText(ToText(static_cast<int>(slowdown.interval.count())), kMillisecondsPerChapter);
    if (slowdown.hold <= DownloadPace::Milliseconds::zero()) {
        return ConcatText(kSiteBusySlower, every);
    }
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(slowdown.hold).count();
    return ConcatText(kSiteBusyPause, ToText(static_cast<int>(seconds)), kPauseSecondsThenEvery,
                      every);
}

void DownloadChapter(std::int32_t row, std::int32_t /*unused*/) {
    // The row's four cells in one window call, as the four reads in turn could have found them.
    const ListRow cells = ListGetRow(row);
    const Text& name = cells[kColumnChapterName];
    const Text& address = cells[kColumnAddress];
    const Text& number = cells[kColumnNumber];
    if (!TextEqual(cells[kColumnStatus], kMarkPending)) return;
    AppendEditTextLine(EditBox::Log, name);
    const FetchedChapter chapter = FetchChapter(address);
    RetryOrGiveUp(row, name, number, chapter.answer);
    if (chapter.failure != ChapterFailure::None) return;
    if (WriteChapterFile(ToInt(number), address, name, chapter.text)) {
        LogChapterCount(name, chapter.references, kCharactersAsReferences);
        LogChapterCount(name, chapter.clutterLines, kClutterLinesLeftOut);
    } else {
        AppendEditTextLine(EditBox::Log, ConcatText(kSaveFailed, name));
        // The chapter came but could not be kept: it is tried again after a wait, as after an
        // answer that never came, so the download neither ends without it nor asks in a loop.
        RetryOrGiveUp(row, name, number, {.startedAt = chapter.answer.startedAt});
    }
}
