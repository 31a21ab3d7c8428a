#include "app/WindowOperations.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "app/ChapterTable.h"
#include "app/ThreadHelpers.h"
#include "app/WindowBinding.h"
#include "app/WindowCalls.h"
#include "app/WindowPlatform.h"
#include "text/Immortal.h"
#include "text/Primitives.h"

namespace {

// The window thread's side of the calls from other threads. `generation` changes whenever the
// window is bound or unbound: a call belongs to the generation it was posted in and is dropped,
// and its caller released, once that generation is over.
struct CallGate {
    std::mutex mutex;
    std::condition_variable finished;
    bool open = false;
    std::uint64_t generation = 0;
    std::atomic<std::thread::id> windowThread{};
    MainWindow* window = nullptr;  // touched on the window thread only
    // Calls posted by other threads, run by the window thread when woken; dropped at unbinding.
    std::deque<std::function<void()>> posted;
};

// Immortal: callers may still wait on it when the process ends.
CallGate& Gate() {
    static Immortal<CallGate> gate;
    return *gate;
}

struct CallState {
    bool done = false;  // guarded by the gate's mutex
};

Completion MakeCompletion(const std::shared_ptr<CallState>& state) {
    return [state] {
        CallGate& gate = Gate();
        std::lock_guard lock(gate.mutex);
        state->done = true;
        gate.finished.notify_all();
    };
}

// A call that finishes as soon as `use` has run on the window.
bool RunNow(const std::function<void(MainWindow&)>& use) {
    return RunOnWindow([&use](MainWindow& window, const Completion& complete) {
        use(window);
        complete();
    });
}

}  // namespace

bool OnWindowThread() {
    return std::this_thread::get_id() == Gate().windowThread.load();
}

MainWindow* BoundWindow() {
    return Gate().window;
}

bool RunOnWindow(const WindowWork& work) {
    CallGate& gate = Gate();
    if (OnWindowThread()) {
        if (gate.window == nullptr) return false;
        work(*gate.window, [] {});
        return true;
    }
    const ThreadHandle caller = CurrentThreadHandle();
    if (IsThreadStopped(caller)) return false;
    auto state = std::make_shared<CallState>();
    std::unique_lock lock(gate.mutex);
    if (!gate.open) return false;
    const std::uint64_t generation = gate.generation;
    bool ran = false;
    // `work` refers to the caller's values; it runs only while the caller is still waiting,
    // that is while the generation it was posted in lasts.
    gate.posted.emplace_back([&work, &ran, state, caller, generation] {
        CallGate& gate = Gate();
        {
            std::lock_guard lock(gate.mutex);
            if (!gate.open || gate.generation != generation) return;
        }
        const Completion complete = MakeCompletion(state);
        if (IsThreadStopped(caller)) return complete();
        ran = true;
        work(*gate.window, complete);
    });
    WakeWindowThread();
    gate.finished.wait(lock, [&] { return state->done || gate.generation != generation; });
    return state->done && ran;
}

void RunPostedWindowCalls() {
    CallGate& gate = Gate();
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(gate.mutex);
            if (gate.posted.empty()) return;
            call = std::move(gate.posted.front());
            gate.posted.pop_front();
        }
        call();
    }
}

void BindWindow(MainWindow* window) {
    CallGate& gate = Gate();
    std::lock_guard lock(gate.mutex);
    gate.windowThread.store(std::this_thread::get_id());
    gate.window = window;
    gate.open = true;
    ++gate.generation;
    gate.posted.clear();
    gate.finished.notify_all();
}

void UnbindWindow(MainWindow* window) {
    CallGate& gate = Gate();
    {
        std::lock_guard lock(gate.mutex);
        if (gate.window != window) return;
        gate.window = nullptr;
        gate.open = false;
        ++gate.generation;
        gate.posted.clear();
        gate.finished.notify_all();
    }
    CloseOtherThreadsMessageBoxes();
}

Text GetEditText(EditBox box) {
    Text text;
    RunNow([&](MainWindow& window) { text = ReadEditBox(window, box); });
    return text;
}

void AppendEditText(EditBox box, const Text& text) {
    RunNow([&](MainWindow& window) { AppendToEditBox(window, box, text); });
}

void AppendEditTextLine(EditBox box, const Text& line) {
    RunNow([&](MainWindow& window) {
        AppendToEditBox(window, box, IsEditBoxEmpty(window, box) ? line : ConcatText("\r\n", line));
    });
}

void ListDeleteAll() {
    RunNow([](MainWindow& window) { ChapterRows(window).DeleteAll(); });
}

int ListRowCount() {
    int count = 0;
    RunNow([&](MainWindow& window) { count = ChapterRows(window).RowCount(); });
    return count;
}

int ListAppendRow() {
    return ListAppendFilledRows(1, nullptr);
}

void ListSetCell(int row, int column, const Text& text) {
    RunNow([&](MainWindow& window) { ChapterRows(window).SetCell(row, column, text); });
}

Text ListGetCell(int row, int column) {
    Text text;
    RunNow([&](MainWindow& window) { text = ChapterRows(window).Cell(row, column); });
    return text;
}

int ListAppendFilledRows(int count, const std::function<ListRow(int row)>& fill) {
    int first = -1;
    RunNow([&](MainWindow& window) { first = ChapterRows(window).AppendRows(count, fill); });
    return first;
}

int ListFindFirstRow(int column, const Text& text) {
    int found = -1;
    RunNow([&](MainWindow& window) {
        const std::vector<int> rows = ChapterRows(window).FindRows(column, text, true);
        if (!rows.empty()) found = rows.front();
    });
    return found;
}

ListRow ListGetRow(int row) {
    ListRow cells;
    RunNow([&](MainWindow& window) { cells = ChapterRows(window).Row(row); });
    return cells;
}

std::vector<int> ListFindRows(int column, const Text& text) {
    std::vector<int> rows;
    RunNow([&](MainWindow& window) { rows = ChapterRows(window).FindRows(column, text, false); });
    return rows;
}

std::vector<Text> ListGetColumn(int column) {
    std::vector<Text> cells;
    RunNow([&](MainWindow& window) { cells = ChapterRows(window).Column(column); });
    return cells;
}
