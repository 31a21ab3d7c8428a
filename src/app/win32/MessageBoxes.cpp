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

// ShowMessage and AskYesNo on Win32: a system message box without an owner, shown on the calling
// thread and task-modal, so it disables the calling thread's own top-level windows only. From the
// window thread that is MainWindow; from a background thread nothing, so the window and the boxes
// of other threads stay usable.

namespace {

// A box being shown for a thread other than the window thread.
struct OtherThreadBox {
    DWORD thread = 0;
    int closeWith = IDOK;     // the button that closes the box: OK, or a question's No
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

void PressButton(HWND box, int button) {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

// Learns the handle of the box this thread shows, the first window it activates.
LRESULT CALLBACK WatchActivation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        OtherThreadBoxes& boxes = Boxes();
        std::lock_guard lock(boxes.mutex);
        for (OtherThreadBox& entry : boxes.shown) {
            if (entry.thread != GetCurrentThreadId() || entry.box != nullptr) continue;
            entry.box = reinterpret_cast<HWND>(wParam);
            if (entry.closeAsked) PressButton(entry.box, entry.closeWith);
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
    ShownBoxEntry(DWORD thread, int closeWith) : thread_(thread) {
        OtherThreadBoxes& boxes = Boxes();
        std::lock_guard lock(boxes.mutex);
        boxes.shown.push_back({thread, closeWith, nullptr, false});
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

// Shows a system box of `type` (MB_OK, or MB_YESNO with Yes the default); gives the button
// pressed.
int ShowSystemBox(const Text& text, UINT type) {
    const std::wstring caption = DisplayString(kMessageCaption);
    const std::wstring shown = DisplayString(text);
    return MessageBoxW(nullptr, shown.c_str(), caption.c_str(), type | MB_TASKMODAL);
}

// Shows the box for the calling thread and waits until it is closed; gives the button pressed,
// or 0 when the box was not shown.
int ShowBox(const Text& text, UINT type) {
    if (OnWindowThread()) return ShowSystemBox(text, type);
    // The entry is made on the window thread while the window is bound, so a stopped caller or a
    // window already gone shows nothing, and an unbinding after this finds the entry.
    std::unique_ptr<ShownBoxEntry> entry;
    const DWORD caller = GetCurrentThreadId();
    const int closeWith = (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    const bool admitted =
        RunOnWindow([&entry, caller, closeWith](MainWindow&, const Completion& complete) {
            entry = std::make_unique<ShownBoxEntry>(caller, closeWith);
            complete();
        });
    if (!admitted) return 0;
    const HookHandle hook(
        SetWindowsHookExW(WH_CBT, WatchActivation, nullptr, GetCurrentThreadId()));
    return ShowSystemBox(text, type);
}

}  // namespace

void ShowMessage(const Text& text) {
    ShowBox(text, MB_OK);
}

bool AskYesNo(const Text& text) {
    return ShowBox(text, MB_YESNO | MB_DEFBUTTON1) == IDYES;
}

void CloseOtherThreadsMessageBoxes() {
    OtherThreadBoxes& boxes = Boxes();
    std::lock_guard lock(boxes.mutex);
    for (OtherThreadBox& entry : boxes.shown) {
        entry.closeAsked = true;
        if (entry.box != nullptr) PressButton(entry.box, entry.closeWith);
    }
}
