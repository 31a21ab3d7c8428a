#pragma once

#include <windows.h>

// The wake-up of the window thread for calls from other threads (WakeWindowThread): a private
// message to the window, which any loop running on its thread dispatches (the main loop, a modal
// box's loop, a pumping wait).

// The private message that runs the posted calls.
inline constexpr UINT kRunPostedCalls = WM_APP + 1;

// The window that receives the wake-up messages; none while no window is bound.
void BindWindowQueue(HWND window);
void UnbindWindowQueue(HWND window);
