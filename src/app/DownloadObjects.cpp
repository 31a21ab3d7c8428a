#include "app/DownloadObjects.h"

void CreateDownloadObjects() {}

void StartDownloadPool() {}

void ReleaseDownloadObjects() {}

bool WithChapterQueue(const std::function<void(ItemQueue&)>& /*use*/) {
    return false;
}

bool WithDownloadPool(const std::function<void(TaskPool&)>& /*use*/) {
    return false;
}
