#include "app/WindowOperations.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "app/ChapterListModel.h"
#include "app/DisplayText.h"
#include "app/MainWindow.h"
#include "app/ThreadHelpers.h"
#include "app/WindowBinding.h"
#include "text/Immortal.h"
#include "text/Primitives.h"

namespace {

// Marks a call finished; may be called once, on the window thread, possibly later than the call
// was started (a message box finishes when it is closed).
using Completion = std::function<void()>;
// Work done on the window thread for a call: starts with the live window and completes.
using WindowWork = std::function<void(MainWindow&, const Completion&)>;

// The window thread's side of the calls from other threads. `generation` changes whenever the
// window is bound or unbound: a call belongs to the generation it was posted in and is dropped,
// and its caller released, once that generation is over.
struct CallGate {
    std::mutex mutex;
    std::condition_variable finished;
    bool open = false;
    std::uint64_t generation = 0;
    std::atomic<std::thread::id> windowThread{};
    MainWindow* window = nullptr;              // touched on the window thread only
    std::vector<QPointer<QMessageBox>> boxes;  // boxes shown for other threads
};

// Immortal: callers may still wait on it when the process ends.
CallGate& Gate() {
    static Immortal<CallGate> gate;
    return *gate;
}

struct CallState {
    bool done = false;  // guarded by the gate's mutex
};

bool OnWindowThread() {
    return std::this_thread::get_id() == Gate().windowThread.load();
}

Completion MakeCompletion(const std::shared_ptr<CallState>& state) {
    return [state] {
        CallGate& gate = Gate();
        std::lock_guard lock(gate.mutex);
        state->done = true;
        gate.finished.notify_all();
    };
}

// Runs work for the calling thread: directly on the window thread, else posted to it while the
// caller waits. False when the call was dropped (no window, stopped caller, window gone).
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
    QMetaObject::invokeMethod(
        qApp,
        [&work, &ran, state, caller, generation] {
            CallGate& gate = Gate();
            {
                std::lock_guard lock(gate.mutex);
                if (!gate.open || gate.generation != generation) return;
            }
            const Completion complete = MakeCompletion(state);
            if (IsThreadStopped(caller)) return complete();
            ran = true;
            work(*gate.window, complete);
        },
        Qt::QueuedConnection);
    gate.finished.wait(lock, [&] { return state->done || gate.generation != generation; });
    return state->done && ran;
}

// A call that finishes as soon as `use` has run on the window.
bool RunNow(const std::function<void(MainWindow&)>& use) {
    return RunOnWindow([&use](MainWindow& window, const Completion& complete) {
        use(window);
        complete();
    });
}

ChapterListModel& Rows(MainWindow& window) {
    return *window.ChapterRows();
}

// The message box's caption, "信息：".
constexpr char kMessageCaption[] = "\xD0\xC5\xCF\xA2\xA3\xBA";

QMessageBox* MakeMessageBox(const Text& text) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, DisplayString(kMessageCaption),
                                DisplayString(text), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("MessageBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

}  // namespace

void BindWindow(MainWindow* window) {
    CallGate& gate = Gate();
    std::lock_guard lock(gate.mutex);
    gate.windowThread.store(std::this_thread::get_id());
    gate.window = window;
    gate.open = true;
    ++gate.generation;
    gate.finished.notify_all();
}

void UnbindWindow(MainWindow* window) {
    CallGate& gate = Gate();
    std::vector<QPointer<QMessageBox>> boxes;
    {
        std::lock_guard lock(gate.mutex);
        if (gate.window != window) return;
        gate.window = nullptr;
        gate.open = false;
        ++gate.generation;
        boxes.swap(gate.boxes);
        gate.finished.notify_all();
    }
    for (const auto& box : boxes) {
        if (box) box->close();
    }
}

Text GetEditText(EditBox box) {
    Text text;
    RunNow([&](MainWindow& window) {
        if (box == EditBox::CatalogueUrl) {
            text = TextFromDisplay(window.AddressBox()->text());
        } else {
            text = TextFromDisplay(window.LogBox()->toPlainText().replace('\n', "\r\n"));
        }
    });
    return text;
}

namespace {

bool IsEditBoxEmpty(MainWindow& window, EditBox box) {
    if (box == EditBox::CatalogueUrl) return window.AddressBox()->text().isEmpty();
    return window.LogBox()->document()->isEmpty();
}

void AppendToEditBox(MainWindow& window, EditBox box, const Text& text) {
    QString shown = DisplayString(text);
    if (box == EditBox::CatalogueUrl) {
        QLineEdit* edit = window.AddressBox();
        edit->end(false);
        edit->insert(shown);
        return;
    }
    QPlainTextEdit* edit = window.LogBox();
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText(shown.replace("\r\n", "\n"));
    edit->ensureCursorVisible();
}

}  // namespace

void AppendEditText(EditBox box, const Text& text) {
    RunNow([&](MainWindow& window) { AppendToEditBox(window, box, text); });
}

void AppendEditTextLine(EditBox box, const Text& line) {
    RunNow([&](MainWindow& window) {
        AppendToEditBox(window, box, IsEditBoxEmpty(window, box) ? line : ConcatText("\r\n", line));
    });
}

void ListDeleteAll() {
    RunNow([](MainWindow& window) { Rows(window).DeleteAll(); });
}

int ListRowCount() {
    int count = 0;
    RunNow([&](MainWindow& window) { count = Rows(window).RowCount(); });
    return count;
}

int ListAppendRow() {
    return ListAppendFilledRows(1, nullptr);
}

void ListSetCell(int row, int column, const Text& text) {
    RunNow([&](MainWindow& window) { Rows(window).SetCell(row, column, text); });
}

Text ListGetCell(int row, int column) {
    Text text;
    RunNow([&](MainWindow& window) { text = Rows(window).Cell(row, column); });
    return text;
}

void ShowMessage(const Text& text) {
    if (OnWindowThread()) {
        if (QCoreApplication::instance() == nullptr) return;
        QMessageBox* box = MakeMessageBox(text);
        // Modal to the main window only: the boxes shown for other threads stay usable.
        if (Gate().window != nullptr) box->setParent(Gate().window, box->windowFlags());
        box->setWindowModality(Qt::WindowModal);
        box->exec();
        return;
    }
    RunOnWindow([text](MainWindow&, const Completion& complete) {
        QMessageBox* box = MakeMessageBox(text);
        box->setWindowModality(Qt::NonModal);
        QObject::connect(box, &QMessageBox::finished, box, [complete] { complete(); });
        {
            CallGate& gate = Gate();
            std::lock_guard lock(gate.mutex);
            std::erase_if(gate.boxes, [](const QPointer<QMessageBox>& shown) { return !shown; });
            gate.boxes.emplace_back(box);
        }
        box->show();
    });
}

void ProcessPendingMessages() {
    if (OnWindowThread() && QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents();
    }
}

int ListAppendFilledRows(int count, const std::function<ListRow(int row)>& fill) {
    int first = -1;
    RunNow([&](MainWindow& window) { first = Rows(window).AppendRows(count, fill); });
    return first;
}

int ListFindFirstRow(int column, const Text& text) {
    int found = -1;
    RunNow([&](MainWindow& window) {
        const std::vector<int> rows = Rows(window).FindRows(column, text, true);
        if (!rows.empty()) found = rows.front();
    });
    return found;
}

ListRow ListGetRow(int row) {
    ListRow cells;
    RunNow([&](MainWindow& window) { cells = Rows(window).Row(row); });
    return cells;
}

std::vector<int> ListFindRows(int column, const Text& text) {
    std::vector<int> rows;
    RunNow([&](MainWindow& window) { rows = Rows(window).FindRows(column, text, false); });
    return rows;
}

std::vector<Text> ListGetColumn(int column) {
    std::vector<Text> cells;
    RunNow([&](MainWindow& window) { cells = Rows(window).Column(column); });
    return cells;
}
