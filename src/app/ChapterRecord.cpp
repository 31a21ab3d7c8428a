/*
 * Writes and reads the record and journal text forms: a heading line, then one tab-separated line
 * per entry or move, each ending in "\r\n". Writing drops any entry or move whose fields fail the
 * checks. Reading runs each line through ForEachLine and keeps only the lines that pass the same
 * checks. ParseJournal tries each line first as a two-field record entry, then as a three-field
 * move tagged aside or place.
 */
#include "app/ChapterRecord.h"

#include <string>

#include "app/UserTexts.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr std::string_view kAside = "aside";
constexpr std::string_view kPlace = "place";

// A field must not be empty and must hold no tab or line break, because those bytes split fields
// and lines when the file is read back.
bool IsField(std::string_view field) {
    return !field.empty() && field.find_first_of("\t\r\n") == std::string_view::npos;
}

void AppendLine(std::string& out, std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (const std::string_view field : fields) {
        if (!first) out += '\t';
        out += field;
        first = false;
    }
    out += kLineEnd;
}

// An entry with an unusable file name or address is skipped rather than escaped, so one bad entry
// does not stop the rest from being written.
void AppendEntries(std::string& out, const std::vector<RecordEntry>& entries) {
    for (const RecordEntry& entry : entries) {
        if (IsFolderFileName(entry.file.View()) && IsField(entry.address.View())) {
            AppendLine(out, {entry.file.View(), entry.address.View()});
        }
    }
}

void AppendMoves(std::string& out, std::string_view kind, const std::vector<FolderMove>& moves) {
    for (const FolderMove& move : moves) {
        if (IsFolderFileName(move.from.View()) && IsFolderFileName(move.to.View())) {
            AppendLine(out, {kind, move.from.View(), move.to.View()});
        }
    }
}

// Calls take(fields) for every line that is neither empty nor a comment (the first line is one);
// a line's fields are split at each tab, and a "\r" before its "\n" is not part of it.
template <class Take>
void ForEachLine(std::string_view bytes, Take take) {
    // Each pass cuts one line off the front; the last line need not end in "\n".
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string_view> fields;
        // Splitting at every tab keeps empty fields. For example, "a\t\tb" gives three fields with
        // an empty middle one, which the callers' checks then refuse.
        for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos;) {
            fields.push_back(line.substr(0, tab));
            line.remove_prefix(tab + 1);
        }
        fields.push_back(line);
        take(fields);
    }
}

bool ReadEntry(const std::vector<std::string_view>& fields, std::vector<RecordEntry>& entries) {
    // The line counts as an entry only with exactly two fields, a plain folder file name and a
    // valid address.
    if (fields.size() != 2 || !IsFolderFileName(fields[0]) || !IsField(fields[1])) return false;
    entries.push_back({Text(fields[0]), Text(fields[1])});
    return true;
}

}  // namespace

bool IsFolderFileName(std::string_view name) {
    // Besides "." and "..", bytes below 0x20 and the byte 0x7F are refused, along with separators
    // and wildcards. Bytes from 0x80 up pass, so GBK names are allowed.
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' ||
            c == '?') {
            return false;
        }
    }
    return true;
}

Text FormatRecord(const std::vector<RecordEntry>& entries) {
    std::string out = kRecordHeading;
    out += kLineEnd;
    AppendEntries(out, entries);
    return Text(std::move(out));
}

// Lines that are not valid entries are dropped one by one, and the rest are kept in file order.
std::vector<RecordEntry> ParseRecord(std::string_view bytes) {
    std::vector<RecordEntry> entries;
    ForEachLine(bytes,
                [&](const std::vector<std::string_view>& fields) { ReadEntry(fields, entries); });
    return entries;
}

Text FormatJournal(const FolderJournal& journal) {
    std::string out = kRecordHeading;
    out += kLineEnd;
    AppendMoves(out, kAside, journal.aside);
    AppendMoves(out, kPlace, journal.place);
    AppendEntries(out, journal.record);
    return Text(std::move(out));
}

FolderJournal ParseJournal(std::string_view bytes) {
    FolderJournal journal;
    ForEachLine(bytes, [&](const std::vector<std::string_view>& fields) {
        // A line that reads as an entry joins the record; only otherwise is it tried as a move.
        if (ReadEntry(fields, journal.record)) return;
        if (fields.size() != 3 || !IsFolderFileName(fields[1]) || !IsFolderFileName(fields[2])) {
            return;
        }
        const FolderMove move{Text(fields[1]), Text(fields[2])};
        // A three-field line whose tag is neither aside nor place is dropped.
        if (fields[0] == kAside) journal.aside.push_back(move);
        if (fields[0] == kPlace) journal.place.push_back(move);
    });
    return journal;
}
