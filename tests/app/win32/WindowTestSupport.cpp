/*
 * Gives the window tests a message pump that runs until a condition or a deadline, lookup of this
 * process's open message boxes, reading a box's text, a simulated Enter and control placement.
 * CollectBox gathers the boxes, and OpenBoxes splits them by whether they have a Yes button.
 * OpenWindow builds MainWindow from TestSettings and pumps briefly after showing it.
 */
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/WindowTexts.h"
#include "app/win32/DisplayText.h"

// done() is tested before each round, so a condition that already holds returns true at once; the
// deadline is checked only after a false result.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // With no handles this waits up to 10 ms or until input arrives, so the loop does not
        // spin.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

namespace {

BOOL CALLBACK CollectBox(HWND window, LPARAM found) {
    wchar_t type[16] = {};
    GetClassNameW(window, type, 16);
    const std::wstring caption = DisplayString(kMessageCaption);
    wchar_t title[32] = {};
    GetWindowTextW(window, title, 32);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // Keeps visible windows of the standard dialog class ("#32770") in this process whose title
    // equals the message caption.
    if (process == GetCurrentProcessId() && std::wstring(type) == L"#32770" && title == caption &&
        IsWindowVisible(window)) {
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    }
    return TRUE;
}

BOOL CALLBACK FindStatic(HWND child, LPARAM found) {
    wchar_t type[16] = {};
    GetClassNameW(child, type, 16);
    wchar_t text[256] = {};
    if (std::wstring(type) == L"Static" && GetWindowTextW(child, text, 256) > 0) {
        *reinterpret_cast<std::wstring*>(found) = text;
        // The first Static child with text is taken as the message; a box without one gives an
        // empty string.
        return FALSE;
    }
    return TRUE;
}

// The boxes with the caption "信息：" of this process: the questions or the others.
std::vector<HWND> OpenBoxes(bool questions) {
    std::vector<HWND> boxes;
    EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&boxes));
    // A box counts as a question exactly when it has an IDYES child.
    std::erase_if(
        boxes, [questions](HWND box) { return (GetDlgItem(box, IDYES) != nullptr) != questions; });
    return boxes;
}

}  // namespace

std::vector<HWND> OpenMessageBoxes() {
    return OpenBoxes(false);
}

std::vector<HWND> OpenQuestionBoxes() {
    return OpenBoxes(true);
}

void PressEnter(HWND box) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    HWND target = box;
    // Enter goes to the focused control only if that control lies inside the box; otherwise it
    // goes to the box itself.
    if (GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &info) &&
        info.hwndFocus != nullptr && IsChild(box, info.hwndFocus)) {
        target = info.hwndFocus;
    }
    PostMessageW(target, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(target, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001));
}

std::wstring MessageBoxText(HWND box) {
    std::wstring text;
    EnumChildWindows(box, FindStatic, reinterpret_cast<LPARAM>(&text));
    return text;
}

RECT ClientPlace(HWND control) {
    RECT place = {};
    GetWindowRect(control, &place);
    // The RECT is mapped as two POINTs from screen coordinates to the parent's client coordinates.
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

AppSettings TestSettings() {
    return AppSettings{.siteBaseUrl = Text("http://127.0.0.1:9"),
                       .contactGroupNumber = Text("42"),
                       .version = Text("9.8.7")};
}

MainWindow& Win32WindowTest::OpenWindow(WindowEventHandlers handlers) {
    window_ = std::make_unique<MainWindow>(TestSettings(), std::move(handlers));
    // A window already closed right after construction means creation failed.
    EXPECT_FALSE(window_->IsClosed())
        << "the window or one of its controls was not created, error " << GetLastError();
    window_->Show();
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    return *window_;
}
