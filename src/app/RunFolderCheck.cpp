/*
 * Decides that a folder loses files by two tests in turn: whether its path starts with the
 * temporary folder's path at a whole folder name, and whether a probe file can be written there
 * and then removed.
 */
#include "app/RunFolderCheck.h"

#include "app/UserTexts.h"
#include "app/WindowOperations.h"
#include "text/CharacterScan.h"
#include "text/Primitives.h"

namespace {

// The file that tries whether the folder takes a new file; removed at once.
constexpr char kProbeName[] = "novel-collector-write-test.tmp";

bool IsInside(const Text& folder, const Text& outer) {
    const std::string_view path = folder.View();
    const std::string_view prefix = outer.View();
    // The prefix must be found at offset 0; the next byte must then be '/' or the end, so
    // "C:/Temp/x" lies inside "C:/Temp" but "C:/Temp2" does not.
    if (prefix.empty() || character_scan::FindAtCharacterStart(path, prefix, 0, true) != 0) {
        return false;
    }
    return path.size() == prefix.size() || path[prefix.size()] == '/';
}

bool TakesNewFile(const Text& folder) {
    const Text probe = ConcatText(folder, "/", kProbeName);
    if (!WriteWholeFile(probe, Text())) return false;
    RemoveFile(probe);
    return true;
}

}  // namespace

bool FolderLosesFiles(const Text& folder, const Text& temporaryFolder) {
    // A folder inside the temporary one is never probed.
    return IsInside(folder, temporaryFolder) || !TakesNewFile(folder);
}

void WarnWhenRunFolderLosesFiles() {
    if (FolderLosesFiles(GetRunDirectory(), GetTemporaryFolder()))
        ShowMessage(kRunFolderLosesFiles);
}
