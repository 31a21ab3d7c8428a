// The download's progress on the taskbar button, through a recording stand-in for the shell's
// taskbar object, and without one.
#include <gtest/gtest.h>
#include <shobjidl.h>
#include <windows.h>

#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "app/TaskbarProgress.h"
#include "app/WindowOperations.h"
#include "text/Primitives.h"

namespace {

// Records the progress calls it gets, as "value done/total" and "state flag"; every other call
// of the interface does nothing. Lives on the test's stack: the counting does not delete it.
class RecordingTaskbar final : public ITaskbarList3 {
  public:
    explicit RecordingTaskbar(HRESULT initResult = S_OK) : initResult_(initResult) {}

    std::vector<std::string> calls;
    ULONG references = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE HrInit() override { return initResult_; }
    HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND, ULONGLONG done, ULONGLONG total) override {
        calls.push_back("value " + std::to_string(done) + "/" + std::to_string(total));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND, TBPFLAG flag) override {
        calls.push_back("state " + std::to_string(static_cast<int>(flag)));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return S_OK; }

  private:
    HRESULT initResult_;
};

// Three rows, the first done.
void FillThreeRows() {
    ListAppendFilledRows(3, [](int row) {
        return ListRow{"c", "a", row == 0 ? kMarkDone : kMarkPending, ToText(row)};
    });
}

using TaskbarTest = Win32WindowTest;

// The flags: TBPF_NOPROGRESS 0, TBPF_NORMAL 2, TBPF_ERROR 4, TBPF_PAUSED 8. The value goes first,
// so the state set after it stays; an unchanged progress is not sent again; closing clears the
// button.
TEST_F(TaskbarTest, ProgressFollowsTheRowsAndTheStateAndCloseClearsIt) {
    MainWindow& window = OpenWindow();
    RecordingTaskbar taskbar;
    window.Taskbar().Connect(window.Handle(), &taskbar);
    FillThreeRows();

    ShowDownloadProgress(ProgressState::kNormal);
    ShowDownloadProgress(ProgressState::kNormal);
    ListSetCell(1, kColumnStatus, kMarkDone);
    ShowDownloadProgress(ProgressState::kPaused);
    ShowDownloadProgress(ProgressState::kNone);
    ShowDownloadProgress(ProgressState::kNormal);
    ShowDownloadProgress(ProgressState::kError);
    window.Close();

    const std::vector<std::string> expected = {
        "state 0",               // connected: the kept progress, none yet
        "value 1/3", "state 2",  // running
        "value 2/3", "state 8",  // held back by the site
        "state 0",               // done
        "value 2/3", "state 2",  // running again
        "value 2/3", "state 4",  // ended with a chapter that could not be fetched
        "state 0",               // the window closes
    };
    EXPECT_EQ(taskbar.calls, expected);
    EXPECT_EQ(taskbar.references, 0u);  // the closed window let the object go
}

// Wine may have no taskbar object, and a shell may refuse one: the progress is kept, no call
// fails, and an object that comes later shows the kept progress at once.
TEST_F(TaskbarTest, WithoutATaskbarObjectNothingFails) {
    MainWindow& window = OpenWindow();
    window.Taskbar().Connect(window.Handle());  // the system's own object, or none under Wine
    RecordingTaskbar refusing(E_FAIL);
    window.Taskbar().Connect(window.Handle(), &refusing);
    FillThreeRows();
    ShowDownloadProgress(ProgressState::kPaused);
    EXPECT_EQ(window.Taskbar().Shown(), (TaskbarProgress{ProgressState::kPaused, 1, 3}));
    EXPECT_TRUE(refusing.calls.empty());
    EXPECT_EQ(refusing.references, 0u);

    RecordingTaskbar later;
    window.Taskbar().Connect(window.Handle(), &later);
    EXPECT_EQ(later.calls, (std::vector<std::string>{"value 1/3", "state 8"}));
    window.Close();  // lets the stand-in go before it ends
}

}  // namespace
