// The file primitives on a scratch folder: GBK paths, wildcards, atomic replacement.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TextPrinting.h"
#include "text/GbkConversion.h"
#include "text/Primitives.h"
#include "text/StaleTemporaries.h"

namespace {

namespace fs = std::filesystem;

const Text kNovelGbk = "\xD0\xA1\xCB\xB5";  // 小说
const std::string kNovelUtf8 = "\xE5\xB0\x8F\xE8\xAF\xB4";

class FileSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "text-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder_, ignored);
    }
    // A GBK path inside the scratch folder.
    Text PathOf(const Text& name) const { return ConcatText(folder_.string(), "/", name); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

TEST_F(FileSystemTest, WriteThenReadGivesTheSameBytesAndReplacesWholeFiles) {
    const Text path = PathOf("7.txt");
    const Bytes withNul(std::string("a\0b", 3));
    ASSERT_TRUE(WriteWholeFile(path, ToBytes("\r\n\r\n"), Bytes(), withNul));
    EXPECT_EQ(ReadWholeFile(path), Bytes(std::string("\r\n\r\na\0b", 7)));
    ASSERT_TRUE(WriteWholeFile(path, ToBytes("x")));
    EXPECT_EQ(ReadWholeFile(path), ToBytes("x"));
    ASSERT_TRUE(WriteWholeFile(path, Bytes()));
    EXPECT_EQ(ReadWholeFile(path), Bytes());
    EXPECT_EQ(Entries(), std::vector<std::string>{"7.txt"});  // no temporary file left behind
}

TEST_F(FileSystemTest, WriteFailuresReturnFalseAndLeaveNothingBehind) {
    EXPECT_FALSE(WriteWholeFile("", ToBytes("x")));
    EXPECT_FALSE(WriteWholeFile(PathOf("missing/1.txt"), ToBytes("x")));
    EXPECT_FALSE(WriteWholeFile(PathOf("trailing/"), ToBytes("x")));
    EXPECT_FALSE(WriteWholeFile(PathOf("bad\xB0"), ToBytes("x")));  // not convertible
    ASSERT_TRUE(MakeDirectory(PathOf("dir")));
    EXPECT_FALSE(WriteWholeFile(PathOf("dir"), ToBytes("x")));  // a folder is never replaced
    EXPECT_TRUE(fs::is_directory(folder_ / "dir"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"dir"});
}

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

TEST_F(FileSystemTest, ConcurrentWritersOfOnePathLeaveOneWholeContent) {
    const Text path = PathOf("1.txt");
    const Bytes contentA(std::string(256 * 1024, 'a'));
    const Bytes contentB(std::string(300 * 1024, 'b'));
    std::atomic<bool> torn{false};
    std::atomic<int> writersLeft{2};
    auto writer = [&](const Bytes& content) {
        for (int i = 0; i < 20; ++i) EXPECT_TRUE(WriteWholeFile(path, content));
        --writersLeft;
    };
    std::thread a(writer, std::cref(contentA));
    std::thread b(writer, std::cref(contentB));
    while (writersLeft > 0) {
        const Bytes seen = ReadWholeFile(path);
        if (!seen.IsEmpty() && seen != contentA && seen != contentB) torn = true;
    }
    a.join();
    b.join();
    EXPECT_FALSE(torn);
    const Bytes last = ReadWholeFile(path);
    EXPECT_TRUE(last == contentA || last == contentB);
    EXPECT_EQ(Entries(), std::vector<std::string>{"1.txt"});
}

// A child process that waits until it is killed at the end of the scope.
class LiveChild {
  public:
    LiveChild() : pid_(::fork()) {
        if (pid_ == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    LiveChild(const LiveChild&) = delete;
    LiveChild& operator=(const LiveChild&) = delete;
    ~LiveChild() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_t Pid() const { return pid_; }

  private:
    pid_t pid_;
};

// The number of a process that has ended.
pid_t EndedProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST_F(FileSystemTest, FirstWriteIntoAFolderRemovesTheTemporariesOfEndedProcessesOnly) {
    const LiveChild live;
    ASSERT_GT(live.Pid(), 0);
    const pid_t ended = EndedProcess();
    const std::string endedTemporary = TemporaryFileName(ended, 0, 1);
    const std::vector<std::string> kept = {
        TemporaryFileName(live.Pid(), 0, 1),  // its writer may still rename it
        TemporaryFileName(::getpid(), 7, 1),  // this process's own, maybe being written now
        ".~x-0-1.part",                       // not a temporary's name: no process number
        "." + std::to_string(ended) + "-0-1.part",
        endedTemporary + ".txt",
        "12.txt",
    };
    for (const std::string& name : kept) std::ofstream(folder_ / name) << "kept";
    std::ofstream(folder_ / endedTemporary) << "half a chap";
    std::ofstream(folder_ / TemporaryFileName(ended, 9, 2)) << "";

    ASSERT_TRUE(WriteWholeFile(PathOf("1.txt"), ToBytes("x")));
    std::vector<std::string> expected = kept;
    expected.push_back("1.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);

    // The folder is listed once per process: a leftover that appears later stays until the next
    // process writes there.
    std::ofstream(folder_ / endedTemporary) << "half a chap";
    ASSERT_TRUE(WriteWholeFile(PathOf("2.txt"), ToBytes("y")));
    EXPECT_TRUE(fs::exists(folder_ / endedTemporary));
}

TEST_F(FileSystemTest, AFolderThatCouldNotBeListedIsListedAtItsFirstSuccessfulWrite) {
    const Text inner = PathOf("novel");
    EXPECT_FALSE(WriteWholeFile(ConcatText(inner, "/1.txt"), ToBytes("x")));  // no folder yet
    ASSERT_TRUE(MakeDirectory(inner));
    const std::string stale = TemporaryFileName(EndedProcess(), 0, 1);
    std::ofstream(folder_ / "novel" / stale) << "half";
    ASSERT_TRUE(WriteWholeFile(ConcatText(inner, "/1.txt"), ToBytes("x")));
    EXPECT_FALSE(fs::exists(folder_ / "novel" / stale));
}

TEST_F(FileSystemTest, ReadGivesEmptyBytesForMissingEmptyAndUnreadablePaths) {
    ASSERT_TRUE(WriteWholeFile(PathOf("empty.txt"), Bytes()));
    ASSERT_TRUE(MakeDirectory(PathOf("dir")));
    for (const Text& path :
         {Text(), PathOf("missing.txt"), PathOf("empty.txt"), PathOf("dir"), PathOf("bad\xB0")}) {
        EXPECT_EQ(ReadWholeFile(path), Bytes()) << path.Str();
    }
}

TEST_F(FileSystemTest, GbkPathsAreUtf8OnDiskAndBackslashesSeparate) {
    ASSERT_TRUE(MakeDirectory(PathOf(kNovelGbk)));
    EXPECT_TRUE(fs::is_directory(folder_ / kNovelUtf8));
    ASSERT_TRUE(WriteWholeFile(ConcatText(PathOf(kNovelGbk), "\\0.txt"), ToBytes("c")));
    EXPECT_TRUE(fs::is_regular_file(folder_ / kNovelUtf8 / "0.txt"));
    EXPECT_EQ(ReadWholeFile(ConcatText(PathOf(kNovelGbk), "/0.txt")), ToBytes("c"));
    // 0xD5 0x5C is one character; its second byte is no backslash.
    ASSERT_TRUE(MakeDirectory(PathOf("\xD5\x5C")));
    EXPECT_TRUE(fs::is_directory(folder_ / "\xE8\xAA\xA0"));
    EXPECT_TRUE(WriteWholeFile(PathOf("\xD5\x5C\\1.txt"), ToBytes("d")));
    EXPECT_TRUE(fs::is_regular_file(folder_ / "\xE8\xAA\xA0" / "1.txt"));
    // A user-defined character (F8A1) is its private-use code point (U+E234) on disk.
    ASSERT_TRUE(MakeDirectory(PathOf("\xF8\xA1")));
    EXPECT_TRUE(fs::is_directory(folder_ / "\xEE\x88\xB4"));
    EXPECT_TRUE(WriteWholeFile(PathOf("\xF8\xA1/2.txt"), ToBytes("e")));
    EXPECT_TRUE(FileExists(PathOf("\xF8\xA1/2.txt")));
    EXPECT_EQ(ReadWholeFile(PathOf("\xF8\xA1/2.txt")), ToBytes("e"));
    // A15C is one user-defined character (U+E4E2); its second byte is no backslash either.
    ASSERT_TRUE(MakeDirectory(PathOf("\xA1\x5C")));
    EXPECT_TRUE(fs::is_directory(folder_ / "\xEE\x93\xA2"));
}

TEST_F(FileSystemTest, MakeDirectoryCreatesOnlyTheLastPart) {
    EXPECT_TRUE(MakeDirectory(PathOf("a")));
    EXPECT_FALSE(MakeDirectory(PathOf("a")));
    EXPECT_FALSE(MakeDirectory(PathOf("x/y")));
    EXPECT_FALSE(fs::exists(folder_ / "x"));
    EXPECT_FALSE(MakeDirectory(""));
}

TEST_F(FileSystemTest, RemoveFileTellsWhetherAFileWentAway) {
    ASSERT_TRUE(WriteWholeFile(PathOf("1.txt"), ToBytes("x")));
    EXPECT_TRUE(RemoveFile(PathOf("1.txt")));
    EXPECT_FALSE(fs::exists(folder_ / "1.txt"));
    EXPECT_FALSE(RemoveFile(PathOf("1.txt")));
    EXPECT_FALSE(RemoveFile(""));
}

TEST_F(FileSystemTest, FileExistsWithWildcardsInTheLastPart) {
    ASSERT_TRUE(MakeDirectory(PathOf(kNovelGbk)));
    ASSERT_TRUE(MakeDirectory(PathOf("empty")));
    const Text novel = PathOf(kNovelGbk);
    ASSERT_TRUE(WriteWholeFile(ConcatText(novel, "/12.txt"), ToBytes("x")));
    ASSERT_TRUE(WriteWholeFile(ConcatText(novel, "/", kNovelGbk, ".txt"), ToBytes("x")));
    struct Case {
        Text path;
        bool expected;
    };
    const Case cases[] = {
        {novel, true},
        {ConcatText(novel, "/12.txt"), true},
        {ConcatText(novel, "\\12.txt"), true},
        {ConcatText(novel, "/13.txt"), false},
        {ConcatText(novel, "/*.txt"), true},
        {ConcatText(novel, "/1?.txt"), true},
        {ConcatText(novel, "/?.txt"), false},
        {ConcatText(novel, "/??.txt"), true},  // 小说.txt: a GBK character is one "?"
        {ConcatText(novel, "/*.doc"), false},
        {ConcatText(novel, "/1*"), true},
        {ConcatText(novel, "/*2*"), true},
        {PathOf("empty/*"), false},
        {PathOf("missing/*"), false},
        {PathOf("*"), true},
        {PathOf("e?pty"), true},
        {PathOf("*/12.txt"), false},  // wildcards count in the last part only
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(FileExists(c.path), c.expected) << c.path.Str();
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
