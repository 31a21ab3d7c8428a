#include "app/DownloadChapter.h"

#include <algorithm>
#include <string_view>

#include "app/ChapterFolder.h"
#include "app/ChapterPaths.h"
#include "app/ChapterRetries.h"
#include "app/DownloadObjects.h"
#include "app/DownloadPace.h"
#include "app/GlobalState.h"
#include "app/UserTexts.h"
#include "app/WindowOperations.h"
#include "concurrency/ItemQueue.h"
#include "text/ExtractBetween.h"
#include "text/Primitives.h"
#include "web/PageCharset.h"
#include "web/RetryAfter.h"
#include "web/WebRequest.h"

namespace {

constexpr char kLineBreak[] = "\r\n";
constexpr char kHeadingBreak[] = "\r\n\r\n";
constexpr char kContentStart[] = "<div id=\"content\">";
constexpr char kContentEnd[] = "</div>\r";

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

// Milliseconds since 1970 by the wall clock, which a Retry-After date is read against.
std::int64_t WallClockMilliseconds() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

// Tells the download's pace how the chapter request was answered, adding a refusal's Retry-After
// to the answer; logs one line when the site's refusal slowed the download.
void ReportAnswer(DownloadPace::Answer& answer, const Text& responseHeaders) {
    if (DownloadPace::IsRefusal(answer.status)) {
        if (const auto wait = FindRetryAfter(responseHeaders, WallClockMilliseconds())) {
            answer.retryAfter = DownloadPace::Milliseconds(*wait);
        }
    }
    const auto slowdown = CurrentDownloadPace().Report(answer, DownloadPace::Clock::now());
    if (slowdown) AppendEditTextLine(EditBox::Log, SlowdownLine(*slowdown));
}

// How many of the characters written as references lie in the page's content block.
int ReferencesInContent(const GbkPage& page, const Text& content) {
    const std::size_t start = page.text.View().find(kContentStart);
    if (start == std::string_view::npos) return 0;
    const std::size_t begin = start + std::string_view(kContentStart).size();
    const std::size_t end = begin + content.View().size();
    return static_cast<int>(std::ranges::count_if(
        page.references, [&](std::size_t at) { return at >= begin && at < end; }));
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

Text ExtractChapterContent(const Text& page) {
    return ExtractBetween(page, kContentStart, kContentEnd);
}

Text CleanChapterText(const Text& content) {
    Text text = ReplaceText(content, "&nbsp;", " ");
    text = ReplaceText(text, "<br />", kLineBreak);
    text = ReplaceText(text, "</p>", kLineBreak);
    return ReplaceText(text, "&lt;/p&gt;", kLineBreak);
}

void DownloadChapter(std::int32_t row, std::int32_t /*unused*/) {
    // The row's four cells in one window call, as the four reads in turn could have found them.
    const ListRow cells = ListGetRow(row);
    const Text& name = cells[kColumnChapterName];
    const Text& address = cells[kColumnAddress];
    const Text& number = cells[kColumnNumber];
    if (!TextEqual(cells[kColumnStatus], kMarkPending)) return;
    AppendEditTextLine(EditBox::Log, name);
    DownloadPace::Answer answer{.startedAt = DownloadPace::Clock::now()};
    Text responseHeaders;
    const Bytes page =
        WebRequest(address, {.responseHeaders = &responseHeaders, .status = &answer.status});
    const GbkPage text = ReadPageAsGbk(page, responseHeaders);
    const Text content = ExtractChapterContent(text.text);
    answer.withText = !content.IsEmpty();
    ReportAnswer(answer, responseHeaders);
    RetryOrGiveUp(row, name, number, answer);
    if (content.IsEmpty()) return;
    if (WriteChapterFile(ToInt(number), address, name, CleanChapterText(content))) {
        if (const int references = ReferencesInContent(text, content); references > 0) {
            AppendEditTextLine(EditBox::Log, ConcatText(name, kFullWidthColon, ToText(references),
                                                        kCharactersAsReferences));
        }
    } else {
        AppendEditTextLine(EditBox::Log, ConcatText(kSaveFailed, name));
        // The chapter came but could not be kept: it is tried again after a wait, as after an
        // answer that never came, so the download neither ends without it nor asks in a loop.
        RetryOrGiveUp(row, name, number, {.startedAt = answer.startedAt});
    }
}
