#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "epub/InOrderJobs.h"

namespace {

// Jobs run in the order added, each once, though the caller outpaces the thread.
TEST(InOrderJobsTest, RunsEveryJobInOrder) {
    std::vector<int> ran;  // written by the jobs' thread only, read after Finish
    InOrderJobs jobs(2);
    for (int job = 0; job < 1000; ++job) {
        ASSERT_TRUE(jobs.Add([&ran, job] {
            ran.push_back(job);
            return true;
        }));
    }
    ASSERT_TRUE(jobs.Finish());
    ASSERT_EQ(ran.size(), 1000u);
    for (int job = 0; job < 1000; ++job) EXPECT_EQ(ran[job], job);
    EXPECT_FALSE(jobs.Add([] { return true; }));  // nothing after Finish
}

// A failed job drops what waits behind it; Add and Finish report the failure from then on, and
// no job after the failed one runs.
TEST(InOrderJobsTest, FailureStopsTheRest) {
    std::atomic<int> lastRun{-1};
    InOrderJobs jobs(3);
    bool refused = false;
    for (int job = 0; job < 100 && !refused; ++job) {
        refused = !jobs.Add([&lastRun, job] {
            lastRun.store(job);
            return job != 10;
        });
    }
    EXPECT_FALSE(jobs.Finish());
    EXPECT_TRUE(refused);
    EXPECT_EQ(lastRun.load(), 10);
}

}  // namespace
