#pragma once

#include <shobjidl.h>
#include <windows.h>

#include <memory>

#include "app/TaskbarProgress.h"

// The window's taskbar button, showing the download's progress through the shell's
// ITaskbarList3. The object is made when the shell says the button exists (CreatedMessage), and
// made again when the shell starts anew; until then, and where it cannot be made at all (Wine may
// lack it), the progress is only kept, and nothing fails. Lives on the window thread.
class TaskbarButton {
  public:
    TaskbarButton();
    ~TaskbarButton();
    TaskbarButton(const TaskbarButton&) = delete;
    TaskbarButton& operator=(const TaskbarButton&) = delete;

    // The message the shell sends a window once its taskbar button exists.
    static UINT CreatedMessage();

    // Takes the taskbar object for window: the shell's, or the one given (a test's stand-in),
    // and shows the kept progress on it.
    void Connect(HWND window, ITaskbarList3* given = nullptr);
    // Lets the taskbar object go: the window is being destroyed.
    void Disconnect() { object_.reset(); }
    // Shows progress; an unchanged progress is not sent again.
    void Show(const TaskbarProgress& progress);
    const TaskbarProgress& Shown() const { return shown_; }

  private:
    struct Release {
        void operator()(ITaskbarList3* object) const { object->Release(); }
    };

    void Apply();

    bool apartment_ = false;  // this thread joined a COM apartment and must leave it
    HWND window_ = nullptr;
    std::unique_ptr<ITaskbarList3, Release> object_;
    TaskbarProgress shown_;
};
