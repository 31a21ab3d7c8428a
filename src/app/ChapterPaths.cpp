/*
 * Builds the paths of a novel's chapter folder, chapter files, joined text and book under the run
 * directory. Each path passes the title through SafeTitleComponent. The file also maps between row
 * numbers and chapter file names.
 */
#include "app/ChapterPaths.h"

#include "text/FileNameRules.h"
#include "text/FilePaths.h"
#include "text/Primitives.h"

Text SafeTitleComponent(const Text& title) {
    return SafePathComponent(title, HostFileNameRules());
}

Text ChapterDirectoryPath(const Text& title) {
    return ConcatText(GetRunDirectory(), "/", SafeTitleComponent(title));
}

Text ChapterFilePath(const Text& title, const Text& number) {
    return ConcatText(GetRunDirectory(), "/", SafeTitleComponent(title), "/", number, ".txt");
}

Text NovelFilePath(const Text& title) {
    return ConcatText(GetRunDirectory(), "/", SafeTitleComponent(title), ".txt");
}

Text NovelBookPath(const Text& title) {
    return ConcatText(GetRunDirectory(), "/", SafeTitleComponent(title), ".epub");
}

Text ChapterFileName(int row) {
    return ConcatText(ToText(row), ".txt");
}

int ChapterFileRow(std::string_view name) {
    constexpr std::string_view kEnding = ".txt";
    if (!name.ends_with(kEnding)) return -1;
    const std::string_view digits = name.substr(0, name.size() - kEnding.size());
    // Only names that ChapterFileName could produce are accepted. Nine digits at most keeps the
    // row within int, and a leading zero is refused, so "07.txt" maps to no row and each row has
    // exactly one name.
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits.front() == '0')) {
        return -1;
    }
    int row = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return -1;
        row = row * 10 + (c - '0');
    }
    return row;
}
