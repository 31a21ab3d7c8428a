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

// What the workers need to know of the current novel's folder; guarded by FolderMutex.
struct FolderState {
    Text title = {};  // empty: nothing remembered
    Text folder = {};
    bool settled = true;     // false: the folder could not be rearranged; no chapter is written
    bool listKnown = false;  // rows and fileRow come from a collection
    std::vector<Text> rows = {};                        // the chapter address of each row
    std::unordered_map<std::string, int> fileRow = {};  // address -> the row that names its file
    std::unordered_map<std::string, std::vector<int>> sharedRows = {};  // addresses on several rows
    // The record as the folder should hold it; kept while it is not on disk, and without a list,
    // where a worker's row may add an entry.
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
    std::unordered_map<std::string, int> count;
    for (std::size_t row = 0; row < addresses.size(); ++row) {
        if (addresses[row].IsEmpty()) continue;
        state.fileRow.insert_or_assign(addresses[row].Str(), static_cast<int>(row));
        ++count[addresses[row].Str()];
    }
    for (std::size_t row = 0; row < addresses.size(); ++row) {
        const auto it = count.find(addresses[row].Str());
        if (it != count.end() && it->second > 1) {
            state.sharedRows[addresses[row].Str()].push_back(static_cast<int>(row));
        }
    }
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
        const auto file = state.fileRow.find(address.Str());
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
    if (!FileExists(state.folder)) {
        state.record = PlanFolder({}, {}, addresses).record;
        return result;
    }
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
        if (!WriteRecord(state.folder, state.record)) return false;
        state.recordOnDisk = true;
        if (state.listKnown) state.record = {};
    }
    if (!WriteWholeFile(ConcatText(state.folder, "/", file), parts)) return false;
    const auto shared = state.sharedRows.find(address.Str());
    if (shared == state.sharedRows.end()) {
        markDone(row);
    } else {
        for (const int done : shared->second) markDone(done);
    }
    return true;
}
