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

ChapterFilesOnDisk::ChapterFilesOnDisk(const Text& title) {
    // The file primitives' own listing, so a folder is looked up where FileExists looks.
    for (const Text& name : FolderEntryNames(ChapterDirectoryPath(title)))
        names_.insert(name.Str());
}

bool ChapterFilesOnDisk::Exists(const Text& number) const {
    return names_.contains(ConcatText(number, ".txt").Str());
}
