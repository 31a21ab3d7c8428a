#include "app/DownloadChapter.h"

void DownloadChapter(std::int32_t /*row*/, std::int32_t /*unused*/) {}
