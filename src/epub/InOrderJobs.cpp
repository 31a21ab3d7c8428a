/*
 * Runs jobs on one jthread through a shared mutex and condition variable. Add appends under the
 * lock and blocks while limit_ jobs wait. Run pops each job and runs it with the lock released.
 * Stop sets finishing_ and joins. A failed job sets failed_, which stops later Adds and which
 * Finish reports.
 */
#include "epub/InOrderJobs.h"

#include <system_error>
#include <utility>

// A limit of 0 becomes 1, and half_ is never 0: limit 32 gives half 16, limit 1 gives half 1.
InOrderJobs::InOrderJobs(std::size_t limit)
    : limit_(limit == 0 ? 1 : limit), half_(limit_ / 2 == 0 ? 1 : limit_ / 2) {
    try {
        thread_ = std::jthread([this] { Run(); });
    } catch (const std::system_error&) {
        // No thread: Add runs the jobs on the caller's thread.
    }
}

InOrderJobs::~InOrderJobs() {
    Stop(true);
}

bool InOrderJobs::Add(Job job) {
    // Without a thread the job runs here under the lock, so a failure refuses every later Add just
    // as on the thread.
    if (!thread_.joinable()) {
        std::lock_guard<std::mutex> guard(lock_);
        if (failed_ || finishing_) return false;
        failed_ = !job();
        return !failed_;
    }
    std::unique_lock<std::mutex> guard(lock_);
    if (waiting_.size() >= limit_) {
        // With limit 32 and half 16, a caller finding 32 waiting sleeps until 16 or fewer wait, or
        // until a job has failed.
        changed_.wait(guard, [this] { return waiting_.size() <= limit_ - half_ || failed_; });
    }
    if (failed_ || finishing_) return false;
    waiting_.push_back(std::move(job));
    if (waiting_.size() >= half_) changed_.notify_all();
    return true;
}

bool InOrderJobs::Finish() {
    Stop(false);
    std::lock_guard<std::mutex> guard(lock_);
    return !failed_;
}

void InOrderJobs::Stop(bool dropWaiting) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Only the destructor drops the queue. Finish keeps it, so the thread runs every job
        // before it finds the queue empty with finishing_ set and returns.
        if (dropWaiting) waiting_.clear();
        finishing_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void InOrderJobs::Run() {
    std::unique_lock<std::mutex> guard(lock_);
    while (true) {
        if (waiting_.empty()) {
            if (finishing_) return;
            changed_.wait(guard, [this] { return waiting_.size() >= half_ || finishing_; });
            continue;
        }
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        if (waiting_.size() <= limit_ - half_) changed_.notify_all();
        guard.unlock();
        bool done = false;
        try {
            done = job();
        } catch (...) {
            // A job that throws (out of memory, say) counts as failed; nothing leaves the thread.
        }
        guard.lock();
        if (!done) {
            failed_ = true;
            waiting_.clear();
            changed_.notify_all();
        }
    }
}
