#pragma once

#include <functional>

class ItemQueue;
class TaskPool;

// The two objects the download workflow shares between the window thread, the dispatcher and the
// pool's workers: the queue of row numbers still to fetch (ChapterQueue) and the pool of ten
// download workers (DownloadPool).

// Number of download workers.
inline constexpr int kDownloadWorkerCount = 10;

// Creates the queue (ready at once) and the pool (still stopped), and lets web requests run.
// First step of the start routine; does nothing while the objects exist.
void CreateDownloadObjects();
// Starts the pool with ten workers. Runs when the window has been created.
void StartDownloadPool();
// Exit routine: aborts requests in flight, stops the pool and waits for its running tasks to
// return, then releases both objects. Afterwards the uses below find no object and do nothing.
// Should a task fail to return in time, the queue is kept rather than released under it.
void ReleaseDownloadObjects();

// Run `use` on the live object(s) while they cannot be released; return false without calling
// it once the objects are released (or before they exist). Keep `use` short: it must never wait
// for the window thread or for a task.
bool WithChapterQueue(const std::function<void(ItemQueue&)>& use);
bool WithDownloadPool(const std::function<void(TaskPool&)>& use);
bool WithDownloadObjects(const std::function<void(ItemQueue&, TaskPool&)>& use);
