#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A workflow thread's handle. Copies share the thread's stop state; an empty handle stands for
// "no thread". The thread itself is detached: nobody ever waits for it while the window runs.
class ThreadControl;
using ThreadHandle = std::shared_ptr<ThreadControl>;

// Starts a thread that runs routine at once; the routine can ask IsStopRequested() between its
// steps. When no thread can be made the routine never runs and the handle is empty, which every
// other helper takes as "no thread".
ThreadHandle StartThread(std::function<void()> routine);

// Asks the thread to stop and returns at once, never waiting for it. From the moment it returns,
// the thread's window operations and title writes are dropped. An empty handle does nothing.
void StopThread(const ThreadHandle& handle);

// True when the calling thread was started by StartThread and has been asked to stop. Threads
// not started by StartThread (the window thread, pool workers) are never stopped.
bool IsStopRequested();

// The handle of the calling thread when StartThread made it, else an empty handle.
ThreadHandle CurrentThreadHandle();
// True when the handle's thread has been asked to stop; false for an empty handle.
bool IsThreadStopped(const ThreadHandle& handle);

// Runs change unless the calling thread has been stopped; StopThread cannot slip in between the
// test and the change. Keep change short (it must not wait for the window thread). Returns
// whether it ran.
bool RunUnlessStopped(const std::function<void()>& change);

// Exit routine: waits at most `limit` for the threads started by StartThread that are still
// running; true when none is left.
bool WaitForWorkflowThreads(std::chrono::milliseconds limit);
