#include "app/DispatchDownloads.h"

void OnDownloadClicked() {}

void StopDispatchThread() {}

void DispatchDownloads() {}

bool AllChaptersDone() {
    return true;
}
