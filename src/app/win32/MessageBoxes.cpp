#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/WindowCalls.h"
#include "app/WindowPlatform.h"
#include "app/WindowTexts.h"
#include "app/win32/DisplayText.h"
#include "text/Immortal.h"

// ShowMessage on Win32: a system message box without an owner, shown on the calling thread and
// task-modal, so it disables the calling thread's own top-level windows only. From the window
// thread that is MainWindow; from a background thread nothing, so the window and the boxes of
// other threads stay usable.

namespace {

// A box being shown for a thread other than the window thread.
struct OtherThreadBox {
    DWORD thread = 0;
    HWND box = nullptr;       // known once the box is activated
    bool closeAsked = false;  // the window went away: close the box as soon as it exists
};

struct OtherThreadBoxes {
    std::mutex mutex;
    std::vector<OtherThreadBox> shown;
};

// Immortal: a background thread may still show a box while the process ends.
OtherThreadBoxes& Boxes() {
    static Immortal<OtherThreadBoxes> boxes;
    return *boxes;
}

void PressOk(HWND box) {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// Learns the handle of the box this thread shows, the first window it activates.
LRESULT CALLBACK WatchActivation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        OtherThreadBoxes& boxes = Boxes();
        std::lock_guard lock(boxes.mutex);
        for (OtherThreadBox& entry : boxes.shown) {
            if (entry.thread != GetCurrentThreadId() || entry.box != nullptr) continue;
            entry.box = reinterpret_cast<HWND>(wParam);
            if (entry.closeAsked) PressOk(entry.box);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct HookDeleter {
    void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};
using HookHandle = std::unique_ptr<std::remove_pointer_t<HHOOK>, HookDeleter>;

// Keeps this thread's entry in the list of shown boxes while it lives.
class ShownBoxEntry {
  public:
    explicit ShownBoxEntry(DWORD thread) : thread_(thread) {
        OtherThreadBoxes& boxes = Boxes();
        std::lock_guard lock(boxes.mutex);
        boxes.shown.push_back({thread, nullptr, false});
    }
    ~ShownBoxEntry() {
        OtherThreadBoxes& boxes = Boxes();
        std::lock_guard lock(boxes.mutex);
        std::erase_if(boxes.shown,
                      [this](const OtherThreadBox& entry) { return entry.thread == thread_; });
    }
    ShownBoxEntry(const ShownBoxEntry&) = delete;
    ShownBoxEntry& operator=(const ShownBoxEntry&) = delete;

  private:
    DWORD thread_;
};

void ShowSystemBox(const Text& text) {
    const std::wstring caption = DisplayString(kMessageCaption);
    const std::wstring shown = DisplayString(text);
    MessageBoxW(nullptr, shown.c_str(), caption.c_str(), MB_OK | MB_TASKMODAL);
}

}  // namespace

void ShowMessage(const Text& text) {
    if (OnWindowThread()) {
        ShowSystemBox(text);
        return;
    }
    // The entry is made on the window thread while the window is bound, so a stopped caller or a
    // window already gone shows nothing, and an unbinding after this finds the entry.
    std::unique_ptr<ShownBoxEntry> entry;
    const DWORD caller = GetCurrentThreadId();
    const bool admitted = RunOnWindow([&entry, caller](MainWindow&, const Completion& complete) {
        entry = std::make_unique<ShownBoxEntry>(caller);
        complete();
    });
    if (!admitted) return;
    const HookHandle hook(
        SetWindowsHookExW(WH_CBT, WatchActivation, nullptr, GetCurrentThreadId()));
    ShowSystemBox(text);
}

void CloseOtherThreadsMessageBoxes() {
    OtherThreadBoxes& boxes = Boxes();
    std::lock_guard lock(boxes.mutex);
    for (OtherThreadBox& entry : boxes.shown) {
        entry.closeAsked = true;
        if (entry.box != nullptr) PressOk(entry.box);
    }
}
