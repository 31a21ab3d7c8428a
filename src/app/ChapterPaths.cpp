#include "app/ChapterPaths.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/FileNameRules.h"
#include "text/FilePaths.h"
#include "text/GbkConversion.h"
#include "text/NativeFiles.h"
#include "text/Primitives.h"

namespace {

// Whether the bytes at i form one two-byte GBK character, as the file system's conversion reads
// them: a first byte 0x81-0xFE and a second byte 0x40-0xFE other than 0x7F. Only such a second
// byte can be 0x5C; 0x80 is a character of its own, and "/" is never a second byte.
bool IsDoubleByteCharacter(const std::string& text, std::size_t i) {
    if (i + 1 >= text.size()) return false;
    const auto first = static_cast<unsigned char>(text[i]);
    const auto second = static_cast<unsigned char>(text[i + 1]);
    return first >= 0x81 && first <= 0xFE && second >= 0x40 && second <= 0xFE && second != 0x7F;
}

}  // namespace

Text SafeTitleComponent(const Text& title) {
    std::string safe = title.Str();
    for (std::size_t i = 0; i < safe.size(); ++i) {
        if (IsDoubleByteCharacter(safe, i)) {
            ++i;
        } else if (safe[i] == '/' || safe[i] == '\\' || IsRefusedNameCharacter(safe[i])) {
            safe[i] = '_';
        }
    }
    const bool onlyDots =
        !safe.empty() && std::all_of(safe.begin(), safe.end(), [](char c) { return c == '.'; });
    if (onlyDots || IsDeviceName(safe)) safe.insert(safe.begin(), '_');
    // "." and " " are below 0x40, so never the second byte of a character.
    if (RefusesTrailingDotsAndSpaces()) {
        for (auto end = safe.rbegin(); end != safe.rend() && (*end == '.' || *end == ' '); ++end) {
            *end = '_';
        }
    }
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
    // The file primitives' own conversion, so a folder is looked up where FileExists looks.
    const std::optional<std::string> directory = FileSystemPath(ChapterDirectoryPath(title));
    if (!directory) return;
    const std::optional<std::vector<std::string>> names = NativeListFolder(*directory);
    if (!names) return;
    for (const std::string& utf8 : *names) {
        if (const std::optional<Text> name = TryUtf8ToGbk(utf8)) names_.insert(name->Str());
    }
}

bool ChapterFilesOnDisk::Exists(const Text& number) const {
    return names_.contains(ConcatText(number, ".txt").Str());
}
