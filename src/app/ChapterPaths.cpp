#include "app/ChapterPaths.h"

#include <filesystem>
#include <optional>
#include <string>

#include "text/FileNameRules.h"
#include "text/FilePaths.h"
#include "text/GbkConversion.h"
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

ChapterFilesOnDisk::ChapterFilesOnDisk(const Text& title) {
    // The file primitives' own conversion, so a folder is looked up where FileExists looks.
    const std::optional<std::string> directory = FileSystemPath(ChapterDirectoryPath(title));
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
