#pragma once

#include <cstdint>

#include "text/Text.h"

// Pool task: fetches the chapter of list row `row`, writes its chapter file and marks the row
// "√"; puts the row back into the chapter queue when the page gave no text. A chapter file that
// cannot be written leaves the row "×" and logs "保存失败：" with the chapter name. The second
// argument is unused.
void DownloadChapter(std::int32_t row, std::int32_t unused);

// The chapter text inside a page's content block, or empty when the page has no (or an empty)
// block.
Text ExtractChapterContent(const Text& page);
// The content block turned into plain text: "&nbsp;" becomes a space; "<br />", "</p>" and
// "&lt;/p&gt;" become "\r\n" (letter case counts, applied in that order).
Text CleanChapterText(const Text& content);
