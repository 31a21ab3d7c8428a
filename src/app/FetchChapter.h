#pragma once

#include "app/DownloadPace.h"
#include "text/Text.h"

// One chapter fetched as a whole: its page and every further part the pages lead to, read by the
// chapter reader (site/ChapterText.h). Each request is paced by the download's pace (a further
// part waits its turn like a chapter start) and tells the pace how it was answered. Callable from
// any thread; never throws.

// Why a chapter gave no text; the chapter is tried again later as a whole.
enum class ChapterFailure {
    None,           // all parts arrived with text
    RequestFailed,  // no answer (refused or reset connection, time-out, a bound, a stop)
    Status,         // an answer other than 2xx
    NoText,         // a page without the chapter's text, or a body that is no text at all
    Busy,           // a page with only a busy site's short message: counted as a refusal
};

struct FetchedChapter {
    ChapterFailure failure = ChapterFailure::None;
    // GBK, every part's text in order, a character GBK lacks written as "&#N;"; empty on failure.
    Text text;
    int references = 0;    // characters written as "&#N;"
    int clutterLines = 0;  // the site's clutter lines left out, over all parts
    int parts = 0;         // pages read
    // The answer to the last request: the one that failed, or the last part's.
    DownloadPace::Answer answer{};
};

// A chapter has at most this many parts; the text of the first kMostChapterParts is the chapter.
inline constexpr int kMostChapterParts = 50;

FetchedChapter FetchChapter(const Text& address);
