// The file primitives on a scratch folder: GBK paths, wildcards, atomic replacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "FileSystemFixture.h"
#include "TestPlatform.h"
#include "TextPrinting.h"
#include "text/AppendFile.h"
#include "text/FilePaths.h"
#include "text/GbkConversion.h"
#include "text/NativeFiles.h"
#include "text/Primitives.h"
#include "text/StaleTemporaries.h"

namespace {

namespace fs = std::filesystem;

const Text kNovelGbk = "\xD0\xA1\xCB\xB5";  // 小说
// The same name in UTF-8, the form expected on disk.
const std::string kNovelUtf8 = "\xE5\xB0\x8F\xE8\xAF\xB4";

TEST_F(FileSystemTest, WriteThenReadGivesTheSameBytesAndReplacesWholeFiles) {
    const Text path = PathOf("7.txt");
    const Bytes withNul(std::string("a\0b", 3));
    // The pieces are joined in order: 4 + 0 + 3 = 7 bytes. The empty piece adds nothing, and the
    // NUL inside withNul is kept.
    ASSERT_TRUE(WriteWholeFile(path, ToBytes("\r\n\r\n"), Bytes(), withNul));
    EXPECT_EQ(ReadWholeFile(path), Bytes(std::string("\r\n\r\na\0b", 7)));
    ASSERT_TRUE(WriteWholeFile(path, ToBytes("x")));
    EXPECT_EQ(ReadWholeFile(path), ToBytes("x"));
    // Writing empty bytes leaves a zero-length file instead of deleting it.
    ASSERT_TRUE(WriteWholeFile(path, Bytes()));
    EXPECT_EQ(ReadWholeFile(path), Bytes());
    EXPECT_EQ(Entries(), std::vector<std::string>{"7.txt"});  // no temporary file left behind
}

TEST_F(FileSystemTest, WriteFailuresReturnFalseAndLeaveNothingBehind) {
    EXPECT_FALSE(WriteWholeFile("", ToBytes("x")));
    EXPECT_FALSE(WriteWholeFile(PathOf("missing/1.txt"), ToBytes("x")));
    // A trailing separator names no file, so the write fails.
    EXPECT_FALSE(WriteWholeFile(PathOf("trailing/"), ToBytes("x")));
    // The name ends in a lone GBK lead byte, so it cannot become a native path.
    EXPECT_FALSE(WriteWholeFile(PathOf("bad\xB0"), ToBytes("x")));  // not convertible
    ASSERT_TRUE(MakeDirectory(PathOf("dir")));
    EXPECT_FALSE(WriteWholeFile(PathOf("dir"), ToBytes("x")));  // a folder is never replaced
    EXPECT_TRUE(fs::is_directory(folder_ / "dir"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"dir"});
}

TEST_F(FileSystemTest, ConcurrentWritersOfOnePathLeaveOneWholeContent) {
    const Text path = PathOf("1.txt");
    // The sizes differ (256 KiB and 300 KiB), so a read that is neither whole content counts as
    // torn.
    const Bytes contentA(std::string(256 * 1024, 'a'));
    const Bytes contentB(std::string(300 * 1024, 'b'));
    std::atomic<bool> torn{false};
    std::atomic<int> writersLeft{2};
    std::atomic<int> failedWrites{0};
    auto writer = [&](const Bytes& content) {
        for (int i = 0; i < 20; ++i) {
            if (!WriteWholeFile(path, content)) ++failedWrites;
        }
        --writersLeft;
    };
    std::thread a(writer, std::cref(contentA));
    std::thread b(writer, std::cref(contentB));
    // Reads repeat until both writers have counted down. An empty read is accepted, since the file
    // may not exist yet.
    while (writersLeft > 0) {
        const Bytes seen = ReadWholeFile(path);
        if (!seen.IsEmpty() && seen != contentA && seen != contentB) torn = true;
    }
    a.join();
    b.join();
    // Under Wine a replacement fails while the reader above holds the file (TestPlatform.h).
    if (!OpenFilesBlockReplacement()) {
        EXPECT_EQ(failedWrites, 0);
    }
    EXPECT_FALSE(torn);
    const Bytes last = ReadWholeFile(path);
    EXPECT_TRUE(last == contentA || last == contentB);
    // Replacements leave no temporary files beside the target.
    EXPECT_EQ(Entries(), std::vector<std::string>{"1.txt"});
}

TEST_F(FileSystemTest, FirstWriteIntoAFolderRemovesTheTemporariesOfEndedProcessesOnly) {
    const LiveProcess live;
    ASSERT_GT(live.Number(), 0);
    const long ended = EndedProcessNumber();
    ASSERT_GT(ended, 0);
    // Only temporaries named with an ended process's number may be swept away.
    const std::string endedTemporary = TemporaryFileName(ended, 0, 1);
    // Near misses in name shape, and temporaries of live processes, must survive the sweep.
    const std::vector<std::string> kept = {
        TemporaryFileName(live.Number(), 0, 1),  // its writer may still rename it
        TemporaryFileName(NativeProcessNumber(), 7,
                          1),  // this process's own, maybe being written now
        ".~x-0-1.part",        // not a temporary's name: no process number
        "." + std::to_string(ended) + "-0-1.part",
        endedTemporary + ".txt",
        "12.txt",
    };
    for (const std::string& name : kept) std::ofstream(folder_ / name) << "kept";
    std::ofstream(folder_ / endedTemporary) << "half a chap";
    // An empty leftover of the ended process is also removed.
    std::ofstream(folder_ / TemporaryFileName(ended, 9, 2)) << "";

    // The first write into this folder triggers the sweep of stale temporaries.
    ASSERT_TRUE(WriteWholeFile(PathOf("1.txt"), ToBytes("x")));
    std::vector<std::string> expected = kept;
    expected.push_back("1.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);

    // The folder is listed once per process: a leftover that appears later stays until the next
    // process writes there.
    std::ofstream(folder_ / endedTemporary) << "half a chap";
    ASSERT_TRUE(WriteWholeFile(PathOf("2.txt"), ToBytes("y")));
    // The folder was already listed in this process, so the new leftover stays.
    EXPECT_TRUE(fs::exists(folder_ / endedTemporary));
}

TEST_F(FileSystemTest, AFolderThatCouldNotBeListedIsListedAtItsFirstSuccessfulWrite) {
    const Text inner = PathOf("novel");
    // A write that fails because the folder is missing must not mark the folder as listed.
    EXPECT_FALSE(WriteWholeFile(ConcatText(inner, "/1.txt"), ToBytes("x")));  // no folder yet
    ASSERT_TRUE(MakeDirectory(inner));
    const std::string stale = TemporaryFileName(EndedProcessNumber(), 0, 1);
    std::ofstream(folder_ / "novel" / stale) << "half";
    ASSERT_TRUE(WriteWholeFile(ConcatText(inner, "/1.txt"), ToBytes("x")));
    // The first successful write still sweeps, removing the stale temporary.
    EXPECT_FALSE(fs::exists(folder_ / "novel" / stale));
}

// Every failure gives the same empty Bytes as an empty file, so a caller cannot tell them apart.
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
    EXPECT_TRUE(fs::is_directory(folder_ / Utf8Name(kNovelUtf8)));
    // A backslash also works as a path separator.
    ASSERT_TRUE(WriteWholeFile(ConcatText(PathOf(kNovelGbk), "\\0.txt"), ToBytes("c")));
    EXPECT_TRUE(fs::is_regular_file(folder_ / Utf8Name(kNovelUtf8) / "0.txt"));
    EXPECT_EQ(ReadWholeFile(ConcatText(PathOf(kNovelGbk), "/0.txt")), ToBytes("c"));
    // 0xD5 0x5C is one character; its second byte is no backslash.
    ASSERT_TRUE(MakeDirectory(PathOf("\xD5\x5C")));
    EXPECT_TRUE(fs::is_directory(folder_ / Utf8Name("\xE8\xAA\xA0")));
    // The backslash after the character still separates.
    EXPECT_TRUE(WriteWholeFile(PathOf("\xD5\x5C\\1.txt"), ToBytes("d")));
    EXPECT_TRUE(fs::is_regular_file(folder_ / Utf8Name("\xE8\xAA\xA0") / "1.txt"));
    // A user-defined character (F8A1) is its private-use code point (U+E234) on disk.
    ASSERT_TRUE(MakeDirectory(PathOf("\xF8\xA1")));
    EXPECT_TRUE(fs::is_directory(folder_ / Utf8Name("\xEE\x88\xB4")));
    EXPECT_TRUE(WriteWholeFile(PathOf("\xF8\xA1/2.txt"), ToBytes("e")));
    EXPECT_TRUE(FileExists(PathOf("\xF8\xA1/2.txt")));
    EXPECT_EQ(ReadWholeFile(PathOf("\xF8\xA1/2.txt")), ToBytes("e"));
    // A15C is one user-defined character (U+E4E2); its second byte is no backslash either.
    ASSERT_TRUE(MakeDirectory(PathOf("\xA1\x5C")));
    EXPECT_TRUE(fs::is_directory(folder_ / Utf8Name("\xEE\x93\xA2")));
}

TEST_F(FileSystemTest, MakeDirectoryCreatesOnlyTheLastPart) {
    EXPECT_TRUE(MakeDirectory(PathOf("a")));
    // Creating an existing folder reports false.
    EXPECT_FALSE(MakeDirectory(PathOf("a")));
    // A missing parent is neither created nor made implicitly.
    EXPECT_FALSE(MakeDirectory(PathOf("x/y")));
    EXPECT_FALSE(fs::exists(folder_ / "x"));
    EXPECT_FALSE(MakeDirectory(""));
}

TEST_F(FileSystemTest, RemoveFileTellsWhetherAFileWentAway) {
    ASSERT_TRUE(WriteWholeFile(PathOf("1.txt"), ToBytes("x")));
    EXPECT_TRUE(RemoveFile(PathOf("1.txt")));
    EXPECT_FALSE(fs::exists(folder_ / "1.txt"));
    // A second removal finds nothing and reports false.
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

// Beyond the 260 characters of Windows' classic path limit: a run directory nested 300
// characters deep still makes folders, writes, finds, lists, reads and removes chapter files,
// and appends them to a novel file.
TEST_F(FileSystemTest, PathsLongerThan260CharactersWork) {
    // PathOf("") ends with "/", which TakeLeft drops before the segments are added.
    Text deep = PathOf("");
    deep = TakeLeft(deep, TextLength(deep) - 1);
    // Each level is made before the next one is added, because MakeDirectory creates only the last
    // part.
    while (TextLength(deep) < 300) {
        deep = ConcatText(deep, "/", kNovelGbk, "0123456789abcdef");
        ASSERT_TRUE(MakeDirectory(deep)) << TextLength(deep);
    }
    const Text chapter = ConcatText(deep, "/", kNovelGbk, "/7.txt");
    ASSERT_TRUE(MakeDirectory(ConcatText(deep, "/", kNovelGbk)));
    ASSERT_TRUE(WriteWholeFile(chapter, ToBytes("old")));
    // The second write replaces an existing file at the long path.
    ASSERT_TRUE(WriteWholeFile(chapter, ToBytes("chapter")));
    EXPECT_TRUE(FileExists(chapter));
    EXPECT_TRUE(FileExists(ConcatText(deep, "/", kNovelGbk, "/*.txt")));
    EXPECT_EQ(ReadWholeFile(chapter), ToBytes("chapter"));
    EXPECT_EQ(FolderEntryNames(ConcatText(deep, "/", kNovelGbk)), std::vector<Text>{"7.txt"});
    const Text novel = ConcatText(deep, "/", kNovelGbk, ".txt");
    {
        AppendFile appended(novel);
        // One record: CR LF followed by the chapter's bytes.
        EXPECT_TRUE(appended.Append({"\r\n", ReadWholeFile(chapter).View()}));
    }
    EXPECT_EQ(ReadWholeFile(novel), ToBytes("\r\nchapter"));
    EXPECT_TRUE(RemoveFile(chapter));
    EXPECT_FALSE(FileExists(chapter));
}

TEST(RunDirectory, IsTheFolderOfThisTestProgramWithoutATrailingSeparator) {
    const Text runDirectory = GetRunDirectory();
    EXPECT_NE(TakeRight(runDirectory, 1), "/");
    EXPECT_TRUE(FileExists(runDirectory));
    // The wildcard finds this program's own file whatever its extension.
    EXPECT_TRUE(FileExists(ConcatText(runDirectory, "/text_tests*")));
}

}  // namespace
