#pragma once

#include <functional>

class MainWindow;

// The carrying of window operations to the window thread, shared by both platforms' windows.

// Marks a call finished; called once, on the window thread, possibly later than the call was
// started (a message box finishes when it is closed).
using Completion = std::function<void()>;
// Work done on the window thread for a call: starts with the live window and completes.
using WindowWork = std::function<void(MainWindow&, const Completion&)>;

// True on the thread that bound the window (the window thread).
bool OnWindowThread();
// The bound window, or null; read it on the window thread only.
MainWindow* BoundWindow();
// Runs work for the calling thread: directly on the window thread, else posted to it while the
// caller waits. False when the call was dropped (no window, stopped caller, window gone).
bool RunOnWindow(const WindowWork& work);
// Runs the calls other threads have posted, in the order they were posted; the platform's window
// calls it on the window thread when WakeWindowThread has asked it to.
void RunPostedWindowCalls();
