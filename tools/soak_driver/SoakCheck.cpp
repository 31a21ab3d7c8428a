/*
 * Compares the demo novel's files on disk with the chapter text of the demo module and reports the
 * first mismatch as one line. FirstDifference runs the chapter-file check, then the folder check,
 * and only then the novel-file check, and stops at the first message that is not empty.
 * RemoveDemoNovelFiles deletes both the folder and the novel file and ignores any errors.
 */
#include "SoakCheck.h"

#include <filesystem>
#include <set>

#include "app/ChapterPaths.h"
#include "demo_novel/DemoNovel.h"
#include "text/GbkConversion.h"
#include "text/Primitives.h"

namespace {

// The offset is the length of the common prefix. For example, got "abcX" against expected "abcd"
// reports byte 3, and a got that is a prefix of expected reports its own size.
std::string Describe(const std::string& what, const std::string& got, const std::string& expected) {
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    return what + " differs at byte " + std::to_string(at) + " (" + std::to_string(got.size()) +
           " bytes, expected " + std::to_string(expected.size()) + ")";
}

std::string CheckChapterFiles(const Text& title, int chapters) {
    for (int chapter = 0; chapter < chapters; ++chapter) {
        const Text path = ChapterFilePath(title, ToText(chapter));
        if (!FileExists(path)) return "chapter " + std::to_string(chapter) + ": no file";
        const std::string got = ReadWholeFile(path).Str();
        const std::string expected = demo::ChapterFile(chapter);
        if (got != expected) return Describe("chapter " + std::to_string(chapter), got, expected);
    }
    return {};
}

// Anything in the chapter folder besides the chapter files.
std::string CheckNothingElse(const Text& title, int chapters) {
    std::set<std::string> expected;
    for (int chapter = 0; chapter < chapters; ++chapter) {
        expected.insert(std::to_string(chapter) + ".txt");
    }
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(GbkToUtf8(ChapterDirectoryPath(title)), error)) {
        const std::string name = entry.path().filename().string();
        if (!expected.contains(name)) return "left behind in the chapter folder: " + name;
    }
    // A folder that cannot be opened yields no entries but sets error, so it is reported here
    // instead of passing as empty.
    return error ? "chapter folder unreadable: " + error.message() : std::string();
}

std::string CheckNovelFile(const Text& title, int chapters) {
    const Text path = NovelFilePath(title);
    if (!FileExists(path)) return "novel file: missing";
    std::string expected;
    for (int chapter = 0; chapter < chapters; ++chapter) {
        // Every chapter, the first one included, is preceded by two CRLFs, so the expected file
        // starts with that separator.
        expected += "\r\n\r\n" + demo::ChapterFile(chapter);
    }
    const std::string got = ReadWholeFile(path).Str();
    return got == expected ? std::string() : Describe("novel file", got, expected);
}

}  // namespace

std::string FirstDifference(int chapters, bool withNovelFile) {
    const Text title = demo::NovelTitle();
    // CheckNovelFile is left out of this list, so it runs only when withNovelFile is set and both
    // of these checks have passed.
    for (const auto& check : {CheckChapterFiles, CheckNothingElse}) {
        if (std::string difference = check(title, chapters); !difference.empty()) {
            return difference;
        }
    }
    // The novel file is compared against all chapters 0 to chapters - 1 joined in order, so a
    // missing, extra or reordered chapter shows up as a byte offset.
    return withNovelFile ? CheckNovelFile(title, chapters) : std::string();
}

void RemoveDemoNovelFiles() {
    const Text title = demo::NovelTitle();
    std::error_code ignored;
    std::filesystem::remove_all(GbkToUtf8(ChapterDirectoryPath(title)), ignored);
    std::filesystem::remove(GbkToUtf8(NovelFilePath(title)), ignored);
}
