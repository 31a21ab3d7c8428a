#include "app/ChapterPaths.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "text/GbkConversion.h"
#include "text/Primitives.h"

Text SafeTitleComponent(const Text& title) {
    std::string safe = title.Str();
    // Walk characters: a byte >= 0x80 starts a two-byte character whose second byte may be 0x5C.
    for (std::size_t i = 0; i < safe.size(); ++i) {
        const auto byte = static_cast<unsigned char>(safe[i]);
        if (byte >= 0x80) {
            ++i;
        } else if (byte == '/' || byte == '\\') {
            safe[i] = '_';
        }
    }
    const bool onlyDots =
        !safe.empty() && std::all_of(safe.begin(), safe.end(), [](char c) { return c == '.'; });
    if (onlyDots) safe.insert(safe.begin(), '_');
    return Text(std::move(safe));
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

ChapterFilesOnDisk::ChapterFilesOnDisk(const Text& title) {
    const std::optional<std::string> directory = TryGbkToUtf8(ChapterDirectoryPath(title).View());
    if (!directory) return;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(*directory, error), end; !error && entry != end;
         entry.increment(error)) {
        if (const std::optional<Text> name = TryUtf8ToGbk(entry->path().filename().native())) {
            names_.insert(name->Str());
        }
    }
}

bool ChapterFilesOnDisk::Exists(const Text& number) const {
    return names_.contains(ConcatText(number, ".txt").Str());
}
