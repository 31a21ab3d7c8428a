#pragma once

#include <cstdint>

#include "app/DownloadPace.h"
#include "text/Text.h"

// Pool task: fetches the chapter of list row `row` with all its parts (FetchChapter), writes its
// chapter file once, when the last part has arrived, and marks the row "√" (and any other row
// listing the same chapter); puts the row back into the chapter queue when a request failed or a
// page gave no chapter text (nothing is written then), to be tried again when its wait is over,
// unless the download's chapter tries give it up (then one log line says why, and the row stays
// "×"). Logs, after a chapter, how many of its characters GBK lacks and how many of the site's
// clutter lines were left out, when any. A chapter file that cannot be written, or whose row a
// collection has meanwhile given another chapter, leaves the row "×", logs "保存失败：" with the
// chapter name and puts the row back as well. The answer's
// status (and a refusal's Retry-After) goes to the download's pace, and a refusal that slows the
// download logs one line saying how. The second argument is unused.
void DownloadChapter(std::int32_t row, std::int32_t unused);

// The log box's line for a chapter given up after an answer with `status`: the name, "：", why
// (the page is missing, the site would not give it, or it held no chapter text) and that it was
// given up for this download.
Text GivenUpLine(const Text& name, int status);
// The log box's line for a slowdown: how long every start is held back, and the new interval.
Text SlowdownLine(const DownloadPace::Slowdown& slowdown);
