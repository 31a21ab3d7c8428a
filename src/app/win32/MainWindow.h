#pragma once

#include <windows.h>

#include <functional>

#include "app/GlobalState.h"
#include "app/WindowEvents.h"
#include "app/win32/ChapterListView.h"
#include "app/win32/TaskbarButton.h"
#include "app/win32/WindowFont.h"

// The program's one window on Win32: the address box, three buttons, the chapter list and the
// log box at fixed client-area places scaled by the monitor's DPI, in an outer frame of 481 x 509
// at 96 DPI that the user cannot resize. While it exists the window operations
// (WindowOperations.h) act on it; when it closes they stop waiting for it. Lives on the thread
// that creates it, the window thread.
class MainWindow {
  public:
    MainWindow(const AppSettings& settings, WindowEventHandlers handlers);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Shows the window, centred on its monitor the first time.
    void Show();
    // Closes the window as the close button does: the destroy event runs once, the window
    // operations stop waiting for it, and the window is destroyed.
    void Close();
    bool IsClosed() const { return handle_ == nullptr; }
    // What the window does when the desktop session ends, after it has closed itself; the
    // process ends when that returns.
    void SetSessionEndAction(std::function<void()> action) { sessionEnd_ = std::move(action); }

    // Keyboard handling before a message is dispatched: Esc anywhere in the window closes it.
    // True when the message was consumed.
    bool PreTranslate(const MSG& message);

    HWND Handle() const { return handle_; }
    HWND AddressBox() const { return addressBox_; }
    HWND LogBox() const { return logBox_; }
    HWND ChapterList() const { return list_.Handle(); }
    // The button with the given index: 0 collect, 1 download, 2 merge.
    HWND Button(int index) const { return buttons_[index]; }
    ChapterTable& Rows() { return list_.Table(); }
    TaskbarButton& Taskbar() { return taskbar_; }

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool CreateControls(const AppSettings& settings);
    // The system menu's "关于" item, which shows the version.
    void AddAboutItem();
    void LayOut(UINT dpi);
    void OnCommand(int controlId);

    WindowEventHandlers handlers_;
    std::function<void()> sessionEnd_;
    Text version_;
    HWND handle_ = nullptr;
    HWND addressBox_ = nullptr;
    HWND buttons_[3] = {};
    HWND logBox_ = nullptr;
    ChapterListView list_;
    FontHandle font_;
    TaskbarButton taskbar_;
    bool shown_ = false;
    bool closing_ = false;
};

// Runs the calling thread's message loop until window has been closed.
void RunMessageLoop(MainWindow& window);
