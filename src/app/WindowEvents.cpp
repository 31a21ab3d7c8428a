/*
 * Builds the application's standard window handlers: the three buttons start their workflows,
 * creation starts the download pool, and closing stops the collection and dispatcher threads.
 */
#include "app/WindowEvents.h"

#include "app/Collect.h"
#include "app/DispatchDownloads.h"
#include "app/DownloadObjects.h"
#include "app/MergeNovel.h"

WindowEventHandlers StandardEventHandlers() {
    return WindowEventHandlers{
        .collectClicked = OnCollectClicked,
        .downloadClicked = OnDownloadClicked,
        .mergeClicked = OnMergeClicked,
        .created = StartDownloadPool,
        .aboutToBeDestroyed =
            [] {
                StopCollectThread();
                StopDispatchThread();
            },
    };
}
