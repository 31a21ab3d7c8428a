// The file primitives where only POSIX can show the case: a write cut short by the file-size
// limit, kept permissions, the run directory from /proc/self/exe, and a process of another user.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "../FileSystemFixture.h"
#include "../TextPrinting.h"
#include "text/GbkConversion.h"
#include "text/NativeFiles.h"
#include "text/Primitives.h"

namespace {

namespace fs = std::filesystem;

// Limits the size of files this process may write, for the lifetime of the object.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a signal
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(FileSystemTest, FailedWriteKeepsTheOldContentAndLeavesNoPartialFile) {
    const Text path = PathOf("1.txt");
    ASSERT_TRUE(WriteWholeFile(path, ToBytes("old")));
    {
        const FileSizeLimit limit(1024);
        EXPECT_FALSE(WriteWholeFile(path, Bytes(std::string(4096, 'n'))));
    }
    EXPECT_EQ(ReadWholeFile(path), ToBytes("old"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"1.txt"});
}

TEST_F(FileSystemTest, ReplacementKeepsTheFilePermissions) {
    const Text path = PathOf("1.txt");
    ASSERT_TRUE(WriteWholeFile(path, ToBytes("old")));
    fs::permissions(folder_ / "1.txt", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WriteWholeFile(path, ToBytes("new")));
    EXPECT_EQ(fs::status(folder_ / "1.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(RunDirectory, IsTheExecutablesFolderInGbkWithoutATrailingSeparator) {
    const fs::path executable = fs::read_symlink("/proc/self/exe");
    const Text runDirectory = GetRunDirectory();
    EXPECT_EQ(runDirectory, Utf8ToGbk(executable.parent_path().string()));
    EXPECT_NE(TakeRight(runDirectory, 1), "/");
    EXPECT_TRUE(FileExists(runDirectory));
    EXPECT_TRUE(
        FileExists(ConcatText(runDirectory, "/", Utf8ToGbk(executable.filename().string()))));
}

// A process of another user refuses our signal (EPERM) and still runs: the stale-temporary check
// must keep its files. Root may signal anyone, so the check runs in a child that gives root up.
TEST(ProcessCheck, AProcessThatRefusesUsCountsAsRunning) {
    constexpr int kRunning = 0, kEnded = 1, kNoRefusal = 2;
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(kNoRefusal);
        }
        if (::kill(1, 0) == 0 || errno != EPERM) ::_exit(kNoRefusal);  // process 1 is ours
        ::_exit(NativeProcessRuns(1) ? kRunning : kEnded);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoRefusal) {
        GTEST_SKIP() << "process 1 belongs to this user, and root cannot be given up";
    }
    EXPECT_EQ(WEXITSTATUS(status), kRunning);
}

}  // namespace
