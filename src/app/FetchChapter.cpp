#include "app/FetchChapter.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/DownloadChapter.h"
#include "app/DownloadPace.h"
#include "app/WindowOperations.h"
#include "site/ChapterText.h"
#include "text/Primitives.h"
#include "web/PageCharset.h"
#include "web/ReferenceResolution.h"
#include "web/RetryAfter.h"
#include "web/WebRequest.h"

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kBlankLine = "\r\n\r\n";
// How often a further part asks the pace whether it may start.
constexpr std::chrono::milliseconds kPaceQuestion{10};

// Milliseconds since 1970 by the wall clock, which a Retry-After date is read against.
std::int64_t WallClockMilliseconds() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

// Tells the download's pace how a chapter request was answered, adding a refusal's Retry-After to
// the answer; logs one line when the site's refusal slowed the download.
void ReportAnswer(DownloadPace::Answer& answer, const Text& responseHeaders) {
    if (DownloadPace::IsRefusal(answer.status)) {
        if (const auto wait = FindRetryAfter(responseHeaders, WallClockMilliseconds())) {
            answer.retryAfter = DownloadPace::Milliseconds(*wait);
        }
    }
    const auto slowdown = CurrentDownloadPace().Report(answer, DownloadPace::Clock::now());
    if (slowdown) AppendEditTextLine(EditBox::Log, SlowdownLine(*slowdown));
}

// A further part waits for its turn as a chapter start does, and at least one unpaced interval
// after the request before it. False when the requests were stopped meanwhile.
bool WaitForTurn(DownloadPace::Clock::time_point previousStart) {
    DownloadPace& pace = CurrentDownloadPace();
    for (;;) {
        if (WebRequestsAborted()) return false;
        const auto now = DownloadPace::Clock::now();
        if (now - previousStart >= DownloadPace::kBaseInterval && pace.MayStart(now)) {
            pace.Started(now);
            return true;
        }
        std::this_thread::sleep_for(kPaceQuestion);
    }
}

// A body that is no page of text: compressed data the transport passed on undecoded (Wine's
// WinHTTP hands over a gzip body as it came), or binary data with NUL bytes near its start. A
// reader would take its bytes for text.
bool IsBinaryBody(const Bytes& body) {
    const std::string_view bytes = body.View();
    return bytes.starts_with("\x1F\x8B") ||
           bytes.substr(0, 1024).find('\0') != std::string_view::npos;
}

struct PartAnswer {
    ChapterFailure failure = ChapterFailure::None;
    DownloadPace::Answer answer;
    ChapterPage page;
    std::string address;  // the address that answered, after redirects
};

PartAnswer FetchPart(const Text& address) {
    DownloadPace::Answer answer{.startedAt = DownloadPace::Clock::now()};
    Text responseHeaders;
    Text finalAddress;
    const Bytes body = WebRequest(address, {.responseHeaders = &responseHeaders,
                                            .status = &answer.status,
                                            .finalAddress = &finalAddress});
    PartAnswer part;
    part.address = finalAddress.IsEmpty() ? address.Str() : finalAddress.Str();
    if (answer.status == 0) {
        part.failure = ChapterFailure::RequestFailed;
    } else if (answer.status < 200 || answer.status > 299) {
        part.failure = ChapterFailure::Status;
    } else if (IsBinaryBody(body)) {
        part.failure = ChapterFailure::NoText;
    } else {
        part.page = ReadChapterPage(ReadPageAsUtf8(body, responseHeaders), part.address);
        if (part.page.kind == ChapterPageKind::Busy) part.failure = ChapterFailure::Busy;
        if (part.page.kind == ChapterPageKind::NoText) part.failure = ChapterFailure::NoText;
    }
    answer.withText = part.failure == ChapterFailure::None;
    answer.busyPage = part.failure == ChapterFailure::Busy;
    ReportAnswer(answer, responseHeaders);
    part.answer = answer;
    return part;
}

// The parts' texts joined as the first part separates its paragraphs: by a blank line when it
// does, else by a line end.
Text JoinParts(const std::vector<Text>& texts) {
    const std::string_view separator =
        texts.front().View().find(kBlankLine) != std::string_view::npos ? kBlankLine : kLineBreak;
    std::string joined;
    for (const Text& text : texts) {
        if (!joined.empty()) joined.append(separator);
        joined.append(text.View());
    }
    return Text(std::move(joined));
}

FetchedChapter Failed(ChapterFailure failure, const DownloadPace::Answer& answer) {
    FetchedChapter chapter;
    chapter.failure = failure;
    chapter.answer = answer;
    return chapter;
}

}  // namespace

FetchedChapter FetchChapter(const Text& address) {
    FetchedChapter chapter;
    std::vector<std::string> visited;  // requested and answering addresses: none is read twice
    std::vector<Text> texts;
    Text next = address;
    auto started = DownloadPace::Clock::now();
    while (chapter.parts < kMostChapterParts) {
        if (chapter.parts > 0) {
            if (!WaitForTurn(started)) {
                return Failed(ChapterFailure::RequestFailed, {.startedAt = started});
            }
            started = DownloadPace::Clock::now();
        }
        visited.push_back(next.Str());
        PartAnswer part = FetchPart(next);
        chapter.answer = part.answer;
        if (part.failure != ChapterFailure::None) return Failed(part.failure, part.answer);
        ++chapter.parts;
        chapter.references += part.page.references;
        chapter.clutterLines += part.page.clutterLines;
        texts.push_back(std::move(part.page.text));
        visited.push_back(part.address);
        if (part.page.nextPart.IsEmpty()) break;
        const auto further = ResolveLink(part.address, part.page.nextPart.View());
        if (!further || std::ranges::find(visited, *further) != visited.end()) break;
        next = Text(*further);
    }
    chapter.text = JoinParts(texts);
    return chapter;
}
