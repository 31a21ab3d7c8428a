#pragma once

#include <functional>

// What the window does on its events. Each may be empty, so a test opens a bare window without
// the whole application.
struct WindowEventHandlers {
    std::function<void()> collectClicked = {};
    std::function<void()> downloadClicked = {};
    std::function<void()> mergeClicked = {};
    std::function<void()> created = {};             // once, when the window and its controls exist
    std::function<void()> aboutToBeDestroyed = {};  // the window is closing
};

// The workflows' handlers: Collect, Download, Merge, the pool start and the stop of the collection
// and dispatcher threads.
WindowEventHandlers StandardEventHandlers();

// Runs a handler when one is set.
inline void CallHandler(const std::function<void()>& handler) {
    if (handler) handler();
}
