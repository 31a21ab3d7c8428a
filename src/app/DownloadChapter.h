#pragma once

#include <cstdint>

// Pool task: fetches the chapter of list row `row`, writes its chapter file and marks the row
// "√"; puts the row back into the queue when the page gave no text. The second argument is unused.
void DownloadChapter(std::int32_t row, std::int32_t unused);
