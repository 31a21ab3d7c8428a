#pragma once

#include <windows.h>

// The window thread's queue of calls from other threads (PostToWindowThread): tasks wait in a
// guarded queue and a private message to the window wakes its thread, whichever loop runs there
// (the main loop, a modal box's loop, a pumping wait).

// The private message that runs the queued calls.
inline constexpr UINT kRunQueuedCalls = WM_APP + 1;

// The window that receives the wake-up messages; tasks posted while none is bound are dropped.
void BindWindowQueue(HWND window);
// Drops the queued tasks; their callers are released by the window's unbinding.
void UnbindWindowQueue(HWND window);
// Runs the queued tasks on the window thread, in the order they were posted.
void RunQueuedCalls();
