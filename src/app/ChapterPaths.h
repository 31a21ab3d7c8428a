#pragma once

#include <string>
#include <string_view>

#include "text/Text.h"

// Every path of the system is built here, from the run directory with "/" between the parts.
// The title goes in as one safe path component (SafeTitleComponent).

// The title made safe as a single path component under the rules of the file system we write to
// (SafePathComponent): on Linux every "/" or "\" that starts a character (never the second byte
// of a two-byte GBK character) becomes "_", and a title made only of dots gets a "_" in front; on
// Windows also the characters, endings and device names that Windows refuses are mapped. Any
// other title keeps its exact bytes.
Text SafeTitleComponent(const Text& title);

// run directory/title
Text ChapterDirectoryPath(const Text& title);
// run directory/title/number.txt
Text ChapterFilePath(const Text& title, const Text& number);
// run directory/title.txt
Text NovelFilePath(const Text& title);
// run directory/title.epub
Text NovelBookPath(const Text& title);

// The chapter file's name in the chapter directory: the row number, ".txt".
Text ChapterFileName(int row);
// The row whose chapter file name is `name` ("0.txt", "17.txt": decimal, no leading zero), or -1.
int ChapterFileRow(std::string_view name);
