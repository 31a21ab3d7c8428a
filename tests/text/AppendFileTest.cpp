// Appending whole records to a file kept open, on the platform's file calls.
#include <gtest/gtest.h>

#include "FileSystemFixture.h"
#include "TextPrinting.h"
#include "text/AppendFile.h"
#include "text/Primitives.h"

namespace {

TEST_F(FileSystemTest, AppendsWholeRecordsAtTheEndAndCreatesTheFile) {
    const Text path = PathOf("\xD0\xA1\xCB\xB5.txt");  // 小说.txt
    {
        AppendFile file(path);
        ASSERT_TRUE(file.IsOpen());
        // The pieces of one Append are written together as one record; an empty list still
        // succeeds.
        EXPECT_TRUE(file.Append({"\r\n\r\n", "one"}));
        EXPECT_TRUE(file.Append({}));
        EXPECT_EQ(ReadWholeFile(path), ToBytes("\r\n\r\none"));  // readable while open
        // The explicit length of 3 keeps the NUL byte between t and o.
        EXPECT_TRUE(file.Append({std::string_view("t\0o", 3)}));
    }
    // Reopening appends after the existing 8 bytes instead of truncating: 8 + 3 + 1 = 11.
    AppendFile again(path);
    ASSERT_TRUE(again.IsOpen());
    EXPECT_TRUE(again.Append({"!"}));
    EXPECT_EQ(ReadWholeFile(path), Bytes(std::string("\r\n\r\nonet\0o!", 11)));
}

TEST_F(FileSystemTest, AFileThatCannotBeOpenedTakesNoAppend) {
    // An empty path, a missing parent folder, and a name ending in a lone GBK lead byte that
    // cannot be converted.
    for (const Text& path : {Text(), PathOf("missing/1.txt"), PathOf("bad\xB0")}) {
        AppendFile file(path);
        EXPECT_FALSE(file.IsOpen()) << path.Str();
        EXPECT_FALSE(file.Append({"x"})) << path.Str();
    }
    // Failed opens create nothing in the folder.
    EXPECT_TRUE(Entries().empty());
}

}  // namespace
