#include "app/ChapterFolder.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "app/ChapterPaths.h"
#include "app/FolderArrangement.h"
#include "app/ThreadHelpers.h"
#include "text/FilePaths.h"
#include "text/Primitives.h"

namespace {

// What the workers need to know of the current novel's folder; guarded by FolderMutex. The maps'
// keys view the addresses in `rows`, which stay put until the whole state is replaced.
struct FolderState {
    Text title = {};  // empty: nothing remembered
    Text folder = {};
    bool settled = true;     // false: the folder could not be rearranged; no chapter is written
    bool listKnown = false;  // rows and fileRow come from a collection
    std::vector<Text> rows = {};                             // the chapter address of each row
    std::unordered_map<std::string_view, int> fileRow = {};  // address (in rows) -> its file's row
    std::unordered_map<std::string_view, std::vector<int>> sharedRows =
        {};  // addresses on several rows
    // Without a list: the record as the folder should hold it, with the entries workers added.
    std::vector<RecordEntry> record = {};
    std::unordered_map<std::string, std::string> fileAddress =
        {};  // without a list: file -> address
    bool recordOnDisk = false;
};

std::mutex& FolderMutex() {
    static std::mutex mutex;
    return mutex;
}

FolderState& State() {  // under FolderMutex
    static FolderState state;
    return state;
}

void RememberList(FolderState& state, const std::vector<Text>& addresses) {
    state.listKnown = true;
    state.rows = addresses;
    state.fileRow.reserve(addresses.size());
    for (std::size_t row = 0; row < addresses.size(); ++row) {
        if (addresses[row].IsEmpty()) continue;
        state.fileRow.insert_or_assign(state.rows[row].View(), static_cast<int>(row));
    }
    // A chapter listed more than once: every row of it, its file's row last.
    for (std::size_t row = 0; row < addresses.size(); ++row) {
        const auto file = state.fileRow.find(state.rows[row].View());
        if (file != state.fileRow.end() && file->second != static_cast<int>(row)) {
            state.sharedRows[file->first].push_back(static_cast<int>(row));
        }
    }
    for (auto& [address, rows] : state.sharedRows)
        rows.push_back(state.fileRow.find(address)->second);
}

// The record of the remembered list, as a collection into an empty folder plans it.
std::vector<RecordEntry> ListRecord(const FolderState& state) {
    return PlanFolder({}, {}, state.rows).record;
}

// The folder as its record gives it, without a list: for workers of rows that no collection in
// this process listed.
void ReadFolder(FolderState& state, const Text& title) {
    state = FolderState{.title = title, .folder = ChapterDirectoryPath(title)};
    state.settled = SettleFolder(state.folder);
    state.record = ReadRecord(state.folder);
    for (const RecordEntry& entry : state.record) {
        state.fileAddress.try_emplace(entry.file.Str(), entry.address.Str());
    }
    state.recordOnDisk = true;
}

// The file that the chapter of `row` goes into, when the row still stands for `address`; empty
// when it does not.
Text ChapterFileOf(FolderState& state, int row, const Text& address) {
    if (state.listKnown) {
        const auto index = static_cast<std::size_t>(row);
        if (row < 0 || index >= state.rows.size() || state.rows[index] != address) return Text();
        const auto file = state.fileRow.find(address.View());
        return file == state.fileRow.end() ? Text() : ChapterFileName(file->second);
    }
    Text file = ChapterFileName(row);
    const auto [entry, added] = state.fileAddress.try_emplace(file.Str(), address.Str());
    if (!added) return entry->second == address.Str() ? file : Text();
    state.record.push_back({file, address});
    state.recordOnDisk = false;
    return file;
}

}  // namespace

FollowedList FollowList(const Text& title, const std::vector<Text>& addresses) {
    FollowedList result{.done = std::vector<bool>(addresses.size(), false)};
    std::lock_guard lock(FolderMutex());
    // Asked under the lock: the collection that replaced a stopped one was started after the
    // stop, so a stopped collection never follows its list after its successor did.
    if (IsStopRequested()) return result;
    FolderState& state = State();
    state = FolderState{.title = title, .folder = ChapterDirectoryPath(title)};
    RememberList(state, addresses);
    // The record is made when the first chapter is written (Download makes the folder).
    if (!FileExists(state.folder)) return result;
    if (!SettleFolder(state.folder)) {
        state.settled = false;
        return result;
    }
    FolderPlan plan =
        PlanFolder(ReadRecord(state.folder), FolderEntryNames(state.folder), addresses);
    if (ArrangeFolder(state.folder, plan) != Arrangement::kDone) {
        state.settled = false;
        return result;
    }
    state.recordOnDisk = true;
    result.done = std::move(plan.done);
    result.changes = plan.changes;
    return result;
}

bool SaveChapter(const Text& title, int row, const Text& address,
                 std::initializer_list<std::string_view> parts,
                 const std::function<void(int row)>& markDone) {
    std::lock_guard lock(FolderMutex());
    FolderState& state = State();
    // Without a list from a collection the record on disk is the only guide, read afresh each
    // time: the folder may have been emptied or refilled since (tests, benchmarks).
    if (!state.listKnown || state.title != title) ReadFolder(state, title);
    if (!state.settled) return false;
    const Text file = ChapterFileOf(state, row, address);
    if (file.IsEmpty()) return false;
    if (!state.recordOnDisk) {
        // The record names the file's chapter before the file exists.
        if (!WriteRecord(state.folder, state.listKnown ? ListRecord(state) : state.record)) {
            return false;
        }
        state.recordOnDisk = true;
    }
    if (!WriteWholeFile(ConcatText(state.folder, "/", file), parts)) return false;
    const auto shared = state.sharedRows.find(address.View());
    if (shared == state.sharedRows.end()) {
        markDone(row);
    } else {
        for (const int done : shared->second) markDone(done);
    }
    return true;
}
