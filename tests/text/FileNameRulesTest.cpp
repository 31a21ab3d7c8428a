// Titles as path components under both rule sets: one table, a column per platform's rules. The
// POSIX column is the Linux build's long-standing naming, kept byte for byte.
#include <gtest/gtest.h>

#include "FileSystemFixture.h"
#include "TextPrinting.h"
#include "text/FileNameRules.h"
#include "text/Primitives.h"

namespace {

struct NameCase {
    Text name;
    Text posix;
    Text windows;
};

const NameCase kCases[] = {
    {"\xD0\xA1\xCB\xB5", "\xD0\xA1\xCB\xB5", "\xD0\xA1\xCB\xB5"},  // 小说: kept
    {"", "", ""},
    {"../x", ".._x", ".._x"},
    {"a/b\\c", "a_b_c", "a_b_c"},
    {"..", "_..", "__"},  // Windows: trailing dots, mapped one by one
    {"...", "_...", "___"},
    {".hidden", ".hidden", ".hidden"},
    {"Title: A?*<>|\"", "Title: A?*<>|\"", "Title_ A______"},
    {"a\tb\x1F", "a\tb\x1F", "a_b_"},  // control characters
    {"a\x7F", "a\x7F", "a\x7F"},       // DEL is allowed everywhere
    {"end. ", "end. ", "end__"},
    {" lead", " lead", " lead"},  // a space in front is allowed
    // Second bytes 0x5C ("\") and 0x7C ("|") belong to their two-byte characters.
    {"\xC4\xAB\x81\x5C", "\xC4\xAB\x81\x5C", "\xC4\xAB\x81\x5C"},
    {"\x81\x7C|", "\x81\x7C|", "\x81\x7C_"},
    {"\x80/x", "\x80_x", "\x80_x"},  // 0x80 is a character of its own
    // Reserved device names, alone, with an extension, in any case, with spaces before the dot.
    {"CON", "CON", "_CON"},
    {"con.txt", "con.txt", "_con.txt"},
    {"Aux .tar.gz", "Aux .tar.gz", "_Aux .tar.gz"},
    {"nul", "nul", "_nul"},
    {"PRN", "PRN", "_PRN"},
    {"COM1", "COM1", "_COM1"},
    {"lpt9.log", "lpt9.log", "_lpt9.log"},
    {"COM0", "COM0", "_COM0"},
    {"COM10", "COM10", "COM10"},  // not a device
    {"CONSOLE", "CONSOLE", "CONSOLE"},
    {"xCON", "xCON", "xCON"},
    {"CON.", "CON.", "CON_"},  // the end rule makes it no device
};

TEST(FileNameRules, TitlesBecomeUsableNamesUnderEachPlatformsRules) {
    for (const NameCase& c : kCases) {
        EXPECT_EQ(SafePathComponent(c.name, FileNameRules::kPosix), c.posix) << c.name.Str();
        EXPECT_EQ(SafePathComponent(c.name, FileNameRules::kWindows), c.windows) << c.name.Str();
    }
}

// Every safe name of the table names a folder of its own on this platform, found again by name.
TEST_F(FileSystemTest, EverySafeNameMakesAFolderOnThisPlatform) {
    for (const NameCase& c : kCases) {
        if (c.name.IsEmpty()) continue;
        const Text folder = PathOf(SafePathComponent(c.name, HostFileNameRules()));
        // Names that already exist (".." twice maps the same on Windows) are skipped.
        if (FileExists(folder)) continue;
        EXPECT_TRUE(MakeDirectory(folder)) << c.name.Str();
        EXPECT_TRUE(WriteWholeFile(ConcatText(folder, "/1.txt"), ToBytes("x"))) << c.name.Str();
        EXPECT_EQ(ReadWholeFile(ConcatText(folder, "/1.txt")), ToBytes("x")) << c.name.Str();
    }
}

}  // namespace
