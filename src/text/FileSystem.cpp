// The file primitives: GBK paths turned into file-system paths, over the platform's calls.
#include <algorithm>

#include "text/FilePaths.h"
#include "text/GbkConversion.h"
#include "text/NativeFiles.h"
#include "text/Primitives.h"
#include "text/StaleTemporaries.h"

namespace {

bool HasWildcard(std::string_view name) {
    return name.find_first_of("*?") != name.npos;
}

bool AnyEntryMatches(const PathParts& parts) {
    const std::optional<std::vector<std::string>> names = NativeListFolder(parts.folder);
    return names && std::any_of(names->begin(), names->end(), [&parts](const std::string& name) {
               return MatchesWildcard(name, parts.name);
           });
}

// Writes the parts into a new temporary file in the target's folder and gives its path; nothing
// when that fails. The first time in this process, the temporaries that killed processes left in
// the folder are removed.
std::optional<std::string> WriteTemporaryFile(const PathParts& target, const std::string& path,
                                              std::initializer_list<std::string_view> parts) {
    RemoveStaleTemporariesOnce(target.folder);
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string temporaryPath = target.folder + "/" + NewTemporaryFileName();
        switch (NativeWriteNewFile(temporaryPath, path, parts)) {
            case NewFileResult::kWritten:
                return temporaryPath;
            case NewFileResult::kExists:
                continue;
            case NewFileResult::kFailed:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

bool MakeDirectory(const Text& path) {
    const std::optional<std::string> fsPath = FileSystemPath(path);
    return fsPath && NativeMakeDirectory(*fsPath);
}

bool RemoveFile(const Text& path) {
    const std::optional<std::string> fsPath = FileSystemPath(path);
    return fsPath && NativeRemoveFile(*fsPath);
}

bool FileExists(const Text& path) {
    const std::optional<std::string> fsPath = FileSystemPath(path);
    if (!fsPath) return false;
    const PathParts parts = SplitLastPart(*fsPath);
    if (HasWildcard(parts.name)) return AnyEntryMatches(parts);
    return NativePathExists(*fsPath);
}

Bytes ReadWholeFile(const Text& path) {
    const std::optional<std::string> fsPath = FileSystemPath(path);
    if (!fsPath) return Bytes();
    std::optional<std::string> content = NativeReadFile(*fsPath);
    return content ? Bytes(std::move(*content)) : Bytes();
}

bool WriteWholeFile(const Text& path, std::initializer_list<std::string_view> parts) {
    const std::optional<std::string> fsPath = FileSystemPath(path);
    if (!fsPath) return false;
    const PathParts target = SplitLastPart(*fsPath);
    if (target.name.empty()) return false;
    const std::optional<std::string> temporaryPath = WriteTemporaryFile(target, *fsPath, parts);
    if (!temporaryPath) return false;
    // The replacement swaps in one whole content at once, so readers and concurrent writers of
    // the same path never see a mix or a partial file.
    if (NativeReplaceFile(*temporaryPath, *fsPath)) return true;
    NativeRemoveFile(*temporaryPath);
    return false;
}

bool RenameFile(const Text& from, const Text& to) {
    const std::optional<std::string> fsFrom = FileSystemPath(from);
    const std::optional<std::string> fsTo = FileSystemPath(to);
    if (!fsFrom || !fsTo || NativePathExists(*fsTo)) return false;
    return NativeReplaceFile(*fsFrom, *fsTo);
}

std::vector<Text> FolderEntryNames(const Text& folder) {
    const std::optional<std::string> fsPath = FileSystemPath(folder);
    const auto names = fsPath ? NativeListFolder(*fsPath) : std::nullopt;
    std::vector<Text> converted;
    for (const std::string& name : names.value_or(std::vector<std::string>())) {
        if (std::optional<Text> gbk = TryUtf8ToGbk(name)) converted.push_back(std::move(*gbk));
    }
    return converted;
}
