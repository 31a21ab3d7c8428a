#include <gtest/gtest.h>

#include <fstream>

#include "../text/FileSystemFixture.h"
#include "BookCheck.h"
#include "epub/BookIdentifier.h"
#include "epub/EpubWriter.h"
#include "text/GbkConversion.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

constexpr std::chrono::sys_seconds kModified{std::chrono::sys_days{2026y / 12 / 13} + 9h};

struct Chapter {
    std::string name;     // GBK
    std::string content;  // GBK, as a chapter file holds it
};

// A chapter file as the download writes it: the name, then the text.
Chapter ChapterFile(std::string name, const std::string& text) {
    return {name, "\r\n\r\n" + name + "\r\n\r\n" + text};
}

struct BookCase {
    const char* what;
    std::string title;   // GBK
    std::string author;  // GBK
    std::vector<Chapter> chapters;
    std::string readBack;  // UTF-8, after the identifier line
};

class EpubWriterTest : public FileSystemTest {
  protected:
    EpubFailure Write(const Text& path, const BookCase& book) {
        EpubWriter writer(path, {book.title, book.author, "http://127.0.0.1/book/1/", kModified});
        for (const Chapter& chapter : book.chapters) {
            writer.AddChapter(chapter.name, chapter.content);
        }
        return writer.Finish();
    }

    // The book passes the checker without a warning and reads back as its chapters' text.
    void CheckBook(const BookCase& book) {
        SCOPED_TRACE(book.what);
        const Text path = PathOf(ConcatText("book", ToText(++books_), ".epub"));
        ASSERT_EQ(Write(path, book), EpubFailure::kNone);
        ExpectBookReadsAs(path.Str(), book.readBack);
    }

  private:
    int books_ = 0;
};

std::vector<Chapter> ManyChapters(int count) {
    std::vector<Chapter> chapters;
    for (int i = 1; i <= count; ++i) {
        chapters.push_back(ChapterFile("\xB5\xDA" + std::to_string(i) + "\xD5\xC2",
                                       "\xA1\xA1\xA1\xA1text " + std::to_string(i) + "\r\n"));
    }
    return chapters;
}

std::string ManyChaptersReadBack(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "# \xE7\xAC\xAC" + std::to_string(i) +
                "\xE7\xAB\xA0\n\xE3\x80\x80\xE3\x80\x80text " + std::to_string(i) + "\n";
    }
    return text;
}

TEST_F(EpubWriterTest, AwkwardBooksPassTheCheckerAndReadBackAsTheirText) {
    const BookCase cases[] = {
        // Markup characters in the title and the text are escaped, never markup.
        {"markup characters",
         "A & B <C> \"D\" 'E'",
         "",
         {ChapterFile("<b>1</b> & \"x\"", "a < b && c > d\r\n</p>]]>\r\n")},
         "title: A & B <C> \"D\" 'E'\nlanguage: zh-CN\ncreator: \n"
         "# <b>1</b> & \"x\"\na < b && c > d\n</p>]]>\n"},
        // 0x5C as a second byte (\x87\x5C) and a user-defined character (\xAA\xA1, U+E000).
        {"second byte 0x5C and a user-defined character",
         "\x87\x5C\xAA\xA1",
         "\xD7\xF7\xD5\xDF",
         {ChapterFile("\xAA\xA1", "\xA1\xA1\xA1\xA1\x87\x5C\r\n")},
         "title: \xE5\x98\xB0\xEE\x80\x80\nlanguage: zh-CN\ncreator: \xE4\xBD\x9C\xE8\x80\x85\n"
         "# \xEE\x80\x80\n\xE3\x80\x80\xE3\x80\x80\xE5\x98\xB0\n"},
        // An empty chapter file and a chapter whose file lacks its heading line.
        {"empty and bare chapters",
         "T",
         "",
         {{"one", ""}, {"two", "plain\r\n\r\n"}},
         "title: T\nlanguage: zh-CN\ncreator: \n# one\n# two\nplain\n"},
        // Control characters vanish, NUL included; a name of controls alone gets its ordinal.
        {"control characters",
         "\x01T\x7F",
         "",
         {ChapterFile("\x02\x1B", "a\0b\x01\x0B\tc\x1B[0m\r\n"s)},
         "title: T\nlanguage: zh-CN\ncreator: \n# 1\nabc[0m\n"},
    };
    for (const BookCase& book : cases) CheckBook(book);
}

// A long book opens in the checker (which needs a big stack for it) and keeps every chapter.
TEST_F(EpubWriterTest, ThreeThousandChaptersPassTheChecker) {
    CheckBook({"3,000 chapters", "many", "", ManyChapters(3000),
               "title: many\nlanguage: zh-CN\ncreator: \n" + ManyChaptersReadBack(3000)});
}

TEST_F(EpubWriterTest, IdentifierIsANameBasedUuidOfAddressAndTitle) {
    // python3 -c "import uuid; print(uuid.uuid5(uuid.NAMESPACE_URL, 'http://a/\nT'))"
    EXPECT_EQ(BookIdentifier("http://a/", "T"), "urn:uuid:34cd201e-fe34-5534-b2fa-208416db635b");
    EXPECT_NE(BookIdentifier("http://a/", "T"), BookIdentifier("http://b/", "T"));
}

// A book that is not finished leaves the old file as it was and no temporary behind.
TEST_F(EpubWriterTest, UnfinishedOrFailedBookLeavesTheOldFileAlone) {
    const Text path = PathOf("old.epub");
    std::ofstream(path.Str()) << "old";
    {
        EpubWriter writer(path, {"T", "", "", kModified});
        ASSERT_TRUE(writer.AddChapter("one", "text"));
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"old.epub"});
    EXPECT_EQ(Write(path, {"no chapters", "T", "", {}, ""}), EpubFailure::kNoChapters);
    EXPECT_EQ(Write(PathOf("missing/book.epub"), {"no folder", "T", "", ManyChapters(1), ""}),
              EpubFailure::kCannotCreate);
    EXPECT_EQ(Entries(), std::vector<std::string>{"old.epub"});
    EXPECT_EQ(ReadWholeFile(path).Str(), "old");
}

}  // namespace
