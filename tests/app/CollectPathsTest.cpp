#include <gtest/gtest.h>

#include "app/ChapterPaths.h"
#include "text/Primitives.h"

namespace {

struct SafeTitleCase {
    Text title;
    Text safe;
};

// Separators that start a character become "_"; a GBK second byte 0x5C is part of its character
// and stays; a name of dots only gets a "_" in front; everything else keeps its exact bytes.
TEST(CollectPathsTest, TitleBecomesOneSafePathComponent) {
    const SafeTitleCase cases[] = {
        {"../x", ".._x"},
        {"a/b", "a_b"},
        {"a\\b", "a_b"},
        {"/", "_"},
        {"..", "_.."},
        {".", "_."},
        {"...", "_..."},
        {". .", ". ."},
        {".hidden", ".hidden"},
        {"\xC4\xAB\x81\x5C", "\xC4\xAB\x81\x5C"},  // 墨乗: 0x5C as a second byte
        {"\x81\x5C\\\x81\x5C/", "\x81\x5C_\x81\x5C_"},
        {"\x81\x47G", "\x81\x47G"},  // second byte "G"
        // A separator after a byte that starts no two-byte character is still a separator:
        // 0x80 is a character of its own (the euro sign once converted), and "/" is never a
        // second byte.
        {"\x80/x", "\x80_x"},
        {"\x80\\..", "\x80_.."},
        {"\x81/..", "\x81_.."},
        {"\xFF\\", "\xFF_"},
        {"a\x81", "a\x81"},
        {"Title: A?*<>|", "Title: A?*<>|"},
        {"", ""},
    };
    for (const SafeTitleCase& sample : cases) {
        EXPECT_EQ(SafeTitleComponent(sample.title), sample.safe) << sample.title.Str();
    }
}

TEST(CollectPathsTest, EveryPathIsBuiltFromTheRunDirectoryAndTheSafeTitle) {
    const Text run = GetRunDirectory();
    ASSERT_FALSE(run.IsEmpty());
    EXPECT_EQ(ChapterDirectoryPath("../x"), ConcatText(run, "/.._x"));
    EXPECT_EQ(ChapterFilePath("a/b", "7"), ConcatText(run, "/a_b/7.txt"));
    EXPECT_EQ(NovelFilePath(".."), ConcatText(run, "/_...txt"));
    EXPECT_EQ(ChapterFilePath("\xC4\xAB\x81\x5C", "10"),
              ConcatText(run, "/\xC4\xAB\x81\x5C/10.txt"));
}

}  // namespace
