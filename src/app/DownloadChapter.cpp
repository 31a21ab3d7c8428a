#include "app/DownloadChapter.h"

#include "app/ChapterPaths.h"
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

// Writes the chapter file: "\r\n\r\n", the chapter name, "\r\n\r\n", the text. The title is read
// now, as the write happens. An empty title names no chapter directory, so nothing is written.
bool WriteChapterFile(const Text& number, const Text& name, const Text& text) {
    const Text title = GetNovelTitle();
    if (title.IsEmpty()) return false;
    const Text headingBreak = kHeadingBreak;
    return WriteWholeFile(ChapterFilePath(title, number), headingBreak, name, headingBreak, text);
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

}  // namespace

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
    if (chapter.failure != ChapterFailure::None) {
        RequeueRow(ToInt(number));
        return;
    }
    if (WriteChapterFile(number, name, chapter.text)) {
        ListSetCell(row, kColumnStatus, kMarkDone);
        LogChapterCount(name, chapter.references, kCharactersAsReferences);
        LogChapterCount(name, chapter.clutterLines, kClutterLinesLeftOut);
    } else {
        AppendEditTextLine(EditBox::Log, ConcatText(kSaveFailed, name));
    }
}
