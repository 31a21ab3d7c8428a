#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Runs jobs on one background thread in the order they are added, with at most `limit` waiting,
// so that the caller prepares the next job while the last one runs. The threads wake each other
// by half a queue at a time, not for every job: the thread starts when half the limit waits
// (or on Finish), and a caller held by a full queue goes on when half of it is done. A job returns
// false when it failed: the jobs still waiting are dropped and Add and Finish report the failure
// from then on. When no thread can be started, Add runs each job itself.
class InOrderJobs {
  public:
    using Job = std::function<bool()>;

    explicit InOrderJobs(std::size_t limit);
    InOrderJobs(const InOrderJobs&) = delete;
    InOrderJobs& operator=(const InOrderJobs&) = delete;
    // Drops the jobs still waiting, lets the running one end and joins the thread.
    ~InOrderJobs();

    // Queues job, waiting while `limit` jobs wait already; false once a job has failed.
    bool Add(Job job);
    // Waits until every job added has run and the thread has ended; true when none failed.
    bool Finish();

  private:
    void Run();
    void Stop(bool dropWaiting);

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Job> waiting_;  // guarded by lock_
    bool finishing_ = false;   // guarded by lock_
    bool failed_ = false;      // guarded by lock_ while the thread runs
    const std::size_t limit_;
    const std::size_t half_;
    std::jthread thread_;  // last: it starts once the rest is made
};
