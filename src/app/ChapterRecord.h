#pragma once

#include <string_view>
#include <vector>

#include "text/Text.h"

// The text forms of a chapter folder's record and of the journal of its rearrangement. Both are
// GBK text files a person can read, one entry a line ending "\r\n", fields split by a tab, after
// a first line that says what they hold. Both are only ever replaced whole (WriteWholeFile), so a
// reader finds the old file or the new one. A line that does not read as an entry is skipped:
// a damaged file loses its damaged lines only.

// One chapter file and the address of the chapter it holds: "<file>\t<address>".
struct RecordEntry {
    Text file;     // a name inside the chapter folder, such as "17.txt"
    Text address;  // the chapter page's address
    friend bool operator==(const RecordEntry&, const RecordEntry&) = default;
};

// One rename inside the chapter folder.
struct FolderMove {
    Text from;
    Text to;
    friend bool operator==(const FolderMove&, const FolderMove&) = default;
};

// A rearrangement under way: the files that leave their names ("aside\t<from>\t<to>"), then the
// files that take their rows' names ("place\t<from>\t<to>"), then the record it ends with.
struct FolderJournal {
    std::vector<FolderMove> aside = {};
    std::vector<FolderMove> place = {};
    std::vector<RecordEntry> record = {};
    friend bool operator==(const FolderJournal&, const FolderJournal&) = default;
};

// Whether a name read from a record or journal names a plain file inside the folder: not empty,
// no path separator, no wildcard, no control byte, not "." or "..". Anything else is skipped, so
// a damaged or hostile record never moves a file outside the folder.
bool IsFolderFileName(std::string_view name);

// An entry whose fields could not be read back (an empty field, a tab or line break inside one,
// an unsafe file name) is left out when writing.
Text FormatRecord(const std::vector<RecordEntry>& entries);
std::vector<RecordEntry> ParseRecord(std::string_view bytes);

Text FormatJournal(const FolderJournal& journal);
FolderJournal ParseJournal(std::string_view bytes);
