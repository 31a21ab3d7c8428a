#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Waits up to `limit` for the child to end; its wait status, or -1 when it still runs.
int WaitForExit(pid_t child, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

// The built program starts offscreen, keeps running with its window open, and on SIGTERM closes
// the window and ends cleanly through its exit routine.
TEST(WindowSmokeTest, ProgramStartsAndClosesCleanly) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Under ThreadSanitizer, leave accesses inside the uninstrumented Qt libraries unchecked,
        // as the test program itself does.
        const char* tsan = getenv("TSAN_OPTIONS");
        const std::string options =
            std::string(tsan != nullptr ? tsan : "") + ":ignore_noninstrumented_modules=1";
        setenv("TSAN_OPTIONS", options.c_str(), 1);
        execl(NC_EXECUTABLE_PATH, NC_EXECUTABLE_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }
    EXPECT_EQ(WaitForExit(child, std::chrono::milliseconds(1500)), -1) << "ended by itself";
    kill(child, SIGTERM);
    int status = WaitForExit(child, std::chrono::seconds(20));
    if (status == -1) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "did not end after SIGTERM";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
