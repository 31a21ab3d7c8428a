#include "app/Collect.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CataloguePages.h"
#include "app/ChapterFolder.h"
#include "app/GlobalState.h"
#include "app/ThreadHelpers.h"
#include "app/UserTexts.h"
#include "app/WindowOperations.h"
#include "text/Primitives.h"

namespace {

// "请输入采集的目录URL" and "获取小说标题失败！".
constexpr char kEnterAddressMessage[] =
    "\xC7\xEB\xCA\xE4\xC8\xEB\xB2\xC9\xBC\xAF\xB5\xC4\xC4\xBF\xC2\xBC"
    "URL";
constexpr char kNoTitleMessage[] =
    "\xBB\xF1\xC8\xA1\xD0\xA1\xCB\xB5\xB1\xEA\xCC\xE2\xCA\xA7\xB0\xDC\xA3\xA1";

// Rows go to the window in blocks: one window-thread call appends a block and fills its cells.
// A block of this size costs the window thread about 2 ms, and every block is followed by one
// repaint, so long catalogues are listed at nearly the speed of the fetch while the window keeps
// handling input.
constexpr int kRowsPerCall = 8192;

ThreadHandle& CollectThread() {  // window thread only
    static ThreadHandle handle;
    return handle;
}

std::atomic<int> runningCollections{0};

// Counts one collection as running for as long as it lives: made on the window thread at the
// click, released with the thread's routine, whether the thread ran or could not be started.
class RunningCollection {
  public:
    RunningCollection() { runningCollections.fetch_add(1); }
    ~RunningCollection() { runningCollections.fetch_sub(1); }
    RunningCollection(const RunningCollection&) = delete;
    RunningCollection& operator=(const RunningCollection&) = delete;
};

// The cells of a new row: name, address, the mark of its chapter file and its number.
ListRow MakeRow(CatalogueEntry&& entry, bool done, int row) {
    return ListRow{std::move(entry.name), std::move(entry.address), done ? kMarkDone : kMarkPending,
                   ToText(row)};
}

// One line in the log box when the list differs from the one the chapter folder followed.
void ReportChanges(const ListChanges& changes) {
    if (!changes.Any()) return;
    AppendEditTextLine(
        EditBox::Log,
        ConcatText(kListChangedNew, ToText(changes.added), kListChangedMoved, ToText(changes.moved),
                   kListChangedLeft, ToText(changes.left), kListChangedEnd));
}

// Matches the chapter folder to the entries, then appends them as rows, in page order, each
// marked by whether the file of its own chapter is on disk; false once the list calls are
// dropped (the thread was stopped or the window is gone).
bool AppendEntries(std::vector<CatalogueEntry>&& entries, const Text& title) {
    std::vector<Text> addresses;
    addresses.reserve(entries.size());
    for (const CatalogueEntry& entry : entries) addresses.push_back(entry.address);
    const FollowedList folder = FollowList(title, addresses);
    ReportChanges(folder.changes);
    std::size_t next = 0;
    while (next < entries.size()) {
        if (IsStopRequested()) return false;
        const int block =
            static_cast<int>(std::min<std::size_t>(kRowsPerCall, entries.size() - next));
        // The block's rows are filled in order, so entry `next` goes to each new row in turn.
        const int first = ListAppendFilledRows(block, [&](int row) {
            const bool done = folder.done[next];
            return MakeRow(std::move(entries[next++]), done, row);
        });
        if (first < 0) return false;
        ProcessPendingMessages();
    }
    return true;
}

// "读取目录页：" and the page's address (log box), for every catalogue page read after the first.
void LogCataloguePage(const Text& address) {
    AppendEditTextLine(EditBox::Log, ConcatText(kReadingCataloguePage, address));
}

}  // namespace

void OnCollectClicked() {
    const Text address = GetEditText(EditBox::CatalogueUrl);
    if (TextEqual(address, "")) {
        ShowMessage(kEnterAddressMessage);
        return;
    }
    // Stopping first means no call of the old collection can reach the emptied list: from here
    // on the window thread drops them.
    StopThread(CollectThread());
    ListDeleteAll();
    CollectThread() =
        StartThread([running = std::make_shared<RunningCollection>()] { CollectCatalogue(); });
}

bool CollectionRunning() {
    return runningCollections.load() > 0;
}

void StopCollectThread() {
    StopThread(CollectThread());
}

void CollectCatalogue() {
    if (IsStopRequested()) return;
    const Text address = GetEditText(EditBox::CatalogueUrl);
    if (IsStopRequested()) return;
    WholeCatalogue catalogue = ReadWholeCatalogue(
        address, {.pageRead = LogCataloguePage, .stopRequested = IsStopRequested});
    if (IsStopRequested()) return;
    SetNovelTitle(catalogue.title);
    SetNovelSource({address, catalogue.author});
    if (TextEqual(catalogue.title, "")) {
        ShowMessage(kNoTitleMessage);
        return;
    }
    AppendEntries(std::move(catalogue.entries), catalogue.title);
}
