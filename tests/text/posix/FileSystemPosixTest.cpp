// The file primitives where only POSIX can show the case: a write cut short by the file-size
// limit, kept permissions, and the run directory from /proc/self/exe.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "../FileSystemFixture.h"
#include "../TextPrinting.h"
#include "text/GbkConversion.h"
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

}  // namespace
