/*
 * Turns the download pace into the taskbar button's state each turn: paused while refusals hold
 * starts back, otherwise normal, and none once done.
 */
#include "app/DispatchProgress.h"

#include "app/DownloadPace.h"
#include "app/TaskbarProgress.h"

void ShowDispatchProgress() {
    const bool heldBack = CurrentDownloadPace().HoldsBack(DownloadPace::Clock::now());
    ShowDownloadProgress(heldBack ? ProgressState::kPaused : ProgressState::kNormal);
}

void ClearDispatchProgress() {
    ShowDownloadProgress(ProgressState::kNone);
}
