/*
 * Counts the finished rows as all rows less those marked pending, and shows them on the taskbar in
 * a single call made on the window.
 */
#include "app/TaskbarProgress.h"

#include "app/ChapterTable.h"
#include "app/WindowCalls.h"
#include "app/WindowPlatform.h"

TaskbarProgress MeasureProgress(const ChapterTable& rows, ProgressState state) {
    if (state == ProgressState::kNone) return {};
    // Example: 10 rows with 3 pending give {state, 7, 10}.
    return {state, rows.RowCount() - rows.PendingCount(), rows.RowCount()};
}

void ShowDownloadProgress(ProgressState state) {
    RunOnWindow([state](MainWindow& window, const Completion& complete) {
        ShowOnTaskbar(window, MeasureProgress(ChapterRows(window), state));
        complete();
    });
}
