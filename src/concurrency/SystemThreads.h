#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// The thread and wait calls of the platform under TaskPool and PumpingDelay.

// Starts a detached thread that runs body; stackSize 0 keeps the default stack, another size is
// raised to the platform's least. False when no thread could be started (body is not run).
bool StartDetachedThread(std::int32_t stackSize, std::function<void()> body);

// Waits up to `longest` on a thread that shows windows, returning early when a message for one of
// them arrives, so the caller can process it at once. Where the window toolkit has no such wait,
// a plain sleep of `longest`.
void WaitForWindowMessages(std::chrono::nanoseconds longest);
