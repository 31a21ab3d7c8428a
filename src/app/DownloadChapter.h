#pragma once

#include <cstdint>

#include "app/DownloadPace.h"
#include "text/Text.h"

// Pool task: fetches the chapter of list row `row` with all its parts (FetchChapter), writes its
// chapter file once, when the last part has arrived, and marks the row "√"; puts the row back
// into the chapter queue when a request failed or a page gave no chapter text (nothing is
// written then). Logs, after a chapter, how many of its characters GBK lacks and how many of the
// site's clutter lines were left out, when any. A chapter file that
// cannot be written leaves the row "×" and logs "保存失败：" with the chapter name. The answer's
// status (and a refusal's Retry-After) goes to the download's pace, and a refusal that slows the
// download logs one line saying how. The second argument is unused.
void DownloadChapter(std::int32_t row, std::int32_t unused);

// The log box's line for a slowdown: how long every start is held back, and the new interval.
Text SlowdownLine(const DownloadPace::Slowdown& slowdown);
