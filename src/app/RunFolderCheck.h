#pragma once

#include "text/Text.h"

// Whether files written into folder would be lost to the user: the folder lies in
// temporaryFolder (where Windows unpacks a program run from inside a zip, and later deletes it)
// or refuses a new file. Folder names compare as Windows compares them, ignoring ASCII letter
// case; an empty temporaryFolder contains nothing.
bool FolderLosesFiles(const Text& folder, const Text& temporaryFolder);

// At start, on the window thread: one message box when the program's own folder loses files,
// asking the user to unzip the program into a folder of their own. The program goes on either way.
void WarnWhenRunFolderLosesFiles();
