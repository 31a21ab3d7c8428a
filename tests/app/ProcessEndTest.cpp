// The process ends whatever its threads are doing when exit() runs, as it does when the window
// system goes away: the platform plugin then calls exit() on the window thread, with no exit
// routine and no waits.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "AppTestSupport.h"
#include "app/DownloadObjects.h"
#include "app/GlobalState.h"
#include "app/WindowOperations.h"
#include "concurrency/ItemQueue.h"
#include "concurrency/TaskPool.h"

namespace {

using namespace std::chrono_literals;

std::atomic<bool> taskUsingSharedState{false};

// A download task that goes on using the chapter queue and the title until the process ends
// (bounded, should it not end).
void UseQueueAndTitleUntilTheEnd(std::int32_t, std::int32_t) {
    const auto limit = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < limit) {
        WithChapterQueue([](ItemQueue& queue) {
            std::int32_t row = 0;
            queue.PushInteger(7);
            queue.PopInteger(row);
        });
        const Text title = GetNovelTitle();
        taskUsingSharedState = !title.IsEmpty();
        std::this_thread::sleep_for(1ms);
    }
}

// For the death tests' children, which exit() ends in the middle of their run: the toolkit's
// caches (fonts and the like) are then never freed, so the leak check at exit is left out
// there. The previous setting comes back afterwards.
class NoLeakCheckAtExit {
  public:
    NoLeakCheckAtExit() {
        const char* options = std::getenv(kName);
        previous_ = options ? std::optional<std::string>(options) : std::nullopt;
        const std::string changed = previous_.value_or("") + ":leak_check_at_exit=0";
        setenv(kName, changed.c_str(), 1);
    }
    ~NoLeakCheckAtExit() {
        if (previous_) {
            setenv(kName, previous_->c_str(), 1);
        } else {
            unsetenv(kName);
        }
    }
    NoLeakCheckAtExit(const NoLeakCheckAtExit&) = delete;
    NoLeakCheckAtExit& operator=(const NoLeakCheckAtExit&) = delete;

  private:
    static constexpr char kName[] = "LSAN_OPTIONS";
    std::optional<std::string> previous_;
};

using ProcessEndDeathTest = WindowTest;

// exit() while a background thread waits for its message box to be closed, another waits in a
// window call and a task uses the queue and the title: the process ends at once with exit()'s
// status. A process that hangs instead is ended by the alarm, which fails the expectation.
TEST_F(ProcessEndDeathTest, ExitWhileThreadsWaitForTheWindowEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const NoLeakCheckAtExit noLeakCheck;
    EXPECT_EXIT(
        {
            alarm(10);
            OpenWindow({"http://127.0.0.1:9", "42"}, {.created = StartDownloadPool});
            SetNovelTitle("a title long enough to live on the heap");
            WithDownloadPool([](TaskPool& pool) { pool.Submit(UseQueueAndTitleUntilTheEnd); });
            std::thread([] { ShowMessage("bye"); }).detach();
            WaitForMessage();
            std::thread([] { ListAppendRow(); }).detach();  // not served: no events from here on
            while (!taskUsingSharedState) std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(50ms);
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
