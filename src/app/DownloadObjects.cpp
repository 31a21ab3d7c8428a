#include "app/DownloadObjects.h"

#include <memory>
#include <mutex>
#include <shared_mutex>

#include "app/WindowOperations.h"
#include "concurrency/ItemQueue.h"
#include "concurrency/TaskPool.h"
#include "text/Immortal.h"
#include "web/WebRequest.h"

namespace {

// How long the exit routine waits for running tasks once their requests have been aborted.
constexpr int kTaskEndLimitMs = 5000;

// The objects and the guard that keeps them alive while they are used: a use holds it shared,
// creation and release hold it exclusively.
struct DownloadObjects {
    std::shared_mutex guard;
    std::unique_ptr<ItemQueue> queue;
    std::unique_ptr<TaskPool> pool;
};

// Immortal: a task still running when the process ends may still use the queue and the guard.
DownloadObjects& Objects() {
    static Immortal<DownloadObjects> objects;
    return *objects;
}

// Takes the pool out of reach of every later use; the caller then owns it.
std::unique_ptr<TaskPool> DetachPool() {
    DownloadObjects& objects = Objects();
    std::unique_lock lock(objects.guard);
    return std::move(objects.pool);
}

// Runs use on one of the objects while holding the guard shared; false when it is not there.
template <class Object>
bool WithObject(std::unique_ptr<Object> DownloadObjects::*member,
                const std::function<void(Object&)>& use) {
    DownloadObjects& objects = Objects();
    std::shared_lock lock(objects.guard);
    const std::unique_ptr<Object>& object = objects.*member;
    if (!object) return false;
    use(*object);
    return true;
}

}  // namespace

void CreateDownloadObjects() {
    DownloadObjects& objects = Objects();
    std::unique_lock lock(objects.guard);
    if (objects.queue && objects.pool) return;
    AbortAllWebRequests(false);
    if (!objects.queue) {
        auto queue = std::make_unique<ItemQueue>();
        queue->Initialize();
        objects.queue = std::move(queue);
    }
    if (!objects.pool) objects.pool = std::make_unique<TaskPool>();
}

void StartDownloadPool() {
    WithDownloadPool([](TaskPool& pool) { pool.Start(kDownloadWorkerCount); });
}

void ReleaseDownloadObjects() {
    // Requests in flight end at once, so running tasks return promptly.
    AbortAllWebRequests(true);
    // The dispatcher can no longer submit; tasks still running may push into the queue, which
    // stays in place until they have returned. Window calls of those tasks keep being served
    // while the window exists (and are turned away once it is gone).
    std::unique_ptr<TaskPool> pool = DetachPool();
    const bool tasksEnded = !pool || pool->Stop(TaskPool::kDropAndWait, kTaskEndLimitMs,
                                                [] { ProcessPendingMessages(); });
    pool.reset();
    if (!tasksEnded) return;
    DownloadObjects& objects = Objects();
    std::unique_lock lock(objects.guard);
    objects.queue.reset();
}

bool WithChapterQueue(const std::function<void(ItemQueue&)>& use) {
    return WithObject(&DownloadObjects::queue, use);
}

bool WithDownloadPool(const std::function<void(TaskPool&)>& use) {
    return WithObject(&DownloadObjects::pool, use);
}

bool WithDownloadObjects(const std::function<void(ItemQueue&, TaskPool&)>& use) {
    DownloadObjects& objects = Objects();
    std::shared_lock lock(objects.guard);
    if (!objects.queue || !objects.pool) return false;
    use(*objects.queue, *objects.pool);
    return true;
}
