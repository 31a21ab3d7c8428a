#pragma once

class ChapterTable;

// The download's progress as the window's taskbar button shows it (Windows; the Linux window
// shows nothing: its desktops share no standard for it).

enum class ProgressState {
    kNone,    // no progress shown: no download runs
    kNormal,  // chapters are being fetched
    kPaused,  // the site holds the download back (a Retry-After wait or a slowdown)
    kError,   // the download ended with chapters it could not fetch
};

struct TaskbarProgress {
    ProgressState state = ProgressState::kNone;
    int done = 0;   // rows not marked "×"
    int total = 0;  // all rows
    bool operator==(const TaskbarProgress&) const = default;
};

// The rows' progress in the given state; with kNone, no counts.
TaskbarProgress MeasureProgress(const ChapterTable& rows, ProgressState state);

// Measures the chapter rows and shows their progress in the given state on the taskbar button.
// Callable from any thread: one window call, dropped as the window operations are (a stopped
// caller, a window gone).
void ShowDownloadProgress(ProgressState state);
