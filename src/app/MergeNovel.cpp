#include "app/MergeNovel.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "app/ChapterHeading.h"
#include "app/ChapterPaths.h"
#include "app/MergeRows.h"
#include "app/NovelAppender.h"
#include "app/NovelBook.h"
#include "app/ThreadHelpers.h"
#include "app/UserTexts.h"
#include "app/WindowOperations.h"
#include "text/Primitives.h"

namespace {

// "有未下载的章节，不能合成！交流群：" (GBK), followed by the contact group number.
constexpr char kChaptersMissing[] =
    "\xD3\xD0\xCE\xB4\xCF\xC2\xD4\xD8\xB5\xC4\xD5\xC2\xBD\xDA\xA3\xAC\xB2\xBB\xC4\xDC\xBA\xCF"
    "\xB3\xC9\xA3\xA1\xBD\xBB\xC1\xF7\xC8\xBA\xA3\xBA";
// "合成小说完成！交流群：" (GBK), followed by the contact group number.
constexpr char kMergeDone[] =
    "\xBA\xCF\xB3\xC9\xD0\xA1\xCB\xB5\xCD\xEA\xB3\xC9\xA3\xA1\xBD\xBB\xC1\xF7\xC8\xBA\xA3\xBA";
// "合成小说失败！" (GBK)
constexpr char kMergeFailed[] = "\xBA\xCF\xB3\xC9\xD0\xA1\xCB\xB5\xCA\xA7\xB0\xDC\xA3\xA1";
constexpr char kSeparator[] = "\r\n\r\n";

// Set while a merge started by the click handler writes the novel file.
std::atomic<bool>& MergeWriting() {
    static std::atomic<bool> writing{false};
    return writing;
}

// What a row gives the novel and the book: its chapter file under its listed name (a chapter
// renamed on the site since its download stands under its current name, ChapterHeading.h), or,
// for a row still "×", a chapter of one line that names it ("（本章未能下载：<name>）"), written as
// a chapter file leads its heading so that it stands in the chapter's place in both.
struct MergedChapter {
    Text heading;
    Bytes content;
};

MergedChapter ChapterOf(const MergeRow& row, const Text& title) {
    if (row.pending) {
        Text line = ConcatText(kChapterNotDownloaded, row.name, kFullWidthCloseParen);
        return {line, ToBytes(ConcatText(kSeparator, line))};
    }
    Bytes chapter = ReadWholeFile(ChapterFilePath(title, row.number));
    if (std::optional<std::string> renamed = ChapterUnderName(row.name.View(), chapter.View())) {
        return {row.name, Bytes(std::move(*renamed))};
    }
    return {row.name, std::move(chapter)};
}

// Appends every row's chapter to the novel file, in list order, and gives the same chapters to
// the EPUB beside it. The novel file's paths are built in every pass from the title of that
// moment. A row without a number, a title gone (freed at exit) or a failed write ends the merge
// as failed, and the EPUB is then left as it was.
bool AppendChapters(const std::vector<MergeRow>& rows) {
    if (rows.empty()) return true;
    NovelAppender novel;
    NovelBook book(GetNovelTitle());
    for (const MergeRow& row : rows) {
        const Text title = GetNovelTitle();
        if (row.number.IsEmpty() || title.IsEmpty()) return false;
        const MergedChapter chapter = ChapterOf(row, title);
        if (!novel.Append(NovelFilePath(title), {kSeparator, chapter.content.View()})) return false;
        book.Add(chapter.heading, chapter.content.View());
    }
    book.Finish();
    return true;
}

// Whether the novel is to be made without its chapters that were not downloaded: asked once, when
// there are any.
bool MayMergeWithout(const std::vector<MergeRow>& rows) {
    const auto missing = std::ranges::count_if(rows, &MergeRow::pending);
    if (missing == 0) return true;
    return AskYesNo(
        ConcatText(kMergeWithoutBefore, ToText(static_cast<int>(missing)), kMergeWithoutAfter));
}

// Merges, or refuses when the user would not merge without the missing chapters; returns the
// message that tells the user the result.
Text WriteNovelFile(const AppSettings& settings) {
    const RowsForMerge rows = RowsToMerge();
    if (!MayMergeWithout(rows.rows)) {
        return ConcatText(kChaptersMissing, settings.contactGroupNumber);
    }
    if (rows.repeatsLeftOut > 0) {
        AppendEditTextLine(
            EditBox::Log,
            ConcatText(kRepeatsLeftOutBefore, ToText(rows.repeatsLeftOut), kRepeatsLeftOutAfter));
    }
    if (!AppendChapters(rows.rows)) return kMergeFailed;
    return ConcatText(kMergeDone, settings.contactGroupNumber);
}

}  // namespace

void OnMergeClicked() {
    bool idle = false;
    if (!MergeWriting().compare_exchange_strong(idle, true)) return;
    // The novel file of the title at the click is deleted first thing on the merge thread: the
    // file of a long novel is hundreds of megabytes, whose deletion would hold up the window.
    const Text novelFile = NovelFilePath(GetNovelTitle());
    const AppSettings settings = CurrentSettings();
    if (!StartThread([novelFile, settings] {
            RemoveFile(novelFile);
            MergeNovel(settings);
        })) {
        RemoveFile(novelFile);
        // A merge that could not start must not keep the button from starting the next one.
        MergeWriting().store(false);
    }
}

void MergeNovel(const AppSettings& settings) {
    const Text message = WriteNovelFile(settings);
    // The novel file is finished: the button may start the next merge while the message shows.
    MergeWriting().store(false);
    ShowMessage(message);
}
