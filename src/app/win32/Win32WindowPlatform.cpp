/*
 * Connects the platform's window calls to MainWindow's Win32 controls. Edit boxes are read and
 * appended through their window text and edit messages, with text passing through the display
 * conversions. ProcessPendingMessages drains the thread's queue while long work runs on the window
 * thread.
 */
#include <windows.h>

#include <string>

#include "app/WindowCalls.h"
#include "app/WindowPlatform.h"
#include "app/win32/DisplayText.h"
#include "app/win32/MainWindow.h"

namespace {

HWND EditBoxHandle(MainWindow& window, EditBox box) {
    return box == EditBox::CatalogueUrl ? window.AddressBox() : window.LogBox();
}

}  // namespace

Text ReadEditBox(MainWindow& window, EditBox box) {
    const HWND edit = EditBoxHandle(window, box);
    // One slot more than the length, for the terminating null that GetWindowTextW writes; the
    // string is then cut to the characters actually copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    return TextFromDisplay(text);
}

bool IsEditBoxEmpty(MainWindow& window, EditBox box) {
    return GetWindowTextLengthW(EditBoxHandle(window, box)) == 0;
}

void AppendToEditBox(MainWindow& window, EditBox box, const Text& text) {
    const HWND edit = EditBoxHandle(window, box);
    const std::wstring shown = DisplayString(text);
    const int end = GetWindowTextLengthW(edit);
    // An empty selection at the end makes EM_REPLACESEL insert rather than replace; the caret is
    // then scrolled into view.
    SendMessageW(edit, EM_SETSEL, end, end);
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(shown.c_str()));
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

ChapterTable& ChapterRows(MainWindow& window) {
    return window.Rows();
}

void ShowOnTaskbar(MainWindow& window, const TaskbarProgress& progress) {
    window.Taskbar().Show(progress);
}

void ProcessPendingMessages() {
    if (!OnWindowThread()) return;
    MainWindow* window = BoundWindow();
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Left for the loop that owns the thread.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (window != nullptr && window->PreTranslate(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
        // The bound window is fetched again after each dispatch, since handling a message may
        // change it.
        window = BoundWindow();
    }
}
