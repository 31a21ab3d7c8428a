/*
 * Builds and runs the program's Win32 window: the constructor registers the class, creates the
 * frame with this object as its creation parameter, makes the child controls, lays them out at the
 * window's DPI, binds the window operations and posted-call queue, and only then calls the created
 * handler. Procedure finds the object through the window's user data and hands messages to
 * HandleMessage, which sends button clicks to the event handlers, list notifications to
 * ChapterListView and posted calls to the queue. Close runs the destroy handler once and destroys
 * the window; WM_NCDESTROY then clears handle_, which is what IsClosed and RunMessageLoop watch.
 */
#include "app/win32/MainWindow.h"

#include "app/WindowBinding.h"
#include "app/WindowCalls.h"
#include "app/WindowLayout.h"
#include "app/WindowTexts.h"
#include "app/win32/DisplayText.h"
#include "app/win32/ResourceIds.h"
#include "app/win32/WindowQueue.h"
#include "text/Primitives.h"

namespace {

constexpr wchar_t kWindowClass[] = L"NovelCollectorMainWindow";

// Fixed single border, title bar with system menu, minimise and close; no maximise, no sizing.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Sunken-border edit boxes; the address box scrolls sideways, the log box wraps and scrolls down.
constexpr DWORD kAddressStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
constexpr DWORD kLogStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_LEFT |
                            ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// The system menu's "关于" item: below 0xF000 and with its low four bits clear, as the system
// menu's own commands leave them for the system.
constexpr UINT kAboutCommand = 0x0010;

// Child-window ids; a button's id comes back in the low word of WM_COMMAND's wParam, which
// OnCommand matches.
enum ControlId : int {
    kAddressBoxId = 100,
    kCollectId = 101,
    kDownloadId = 102,
    kMergeId = 103,
    kChapterListId = 104,
    kLogBoxId = 105,
};

struct ButtonLayout {
    ControlId id;
    const char* caption;
    const ControlPlace* place;
};
// Same order as buttons_ and the Button index: 0 collect, 1 download, 2 merge.
constexpr ButtonLayout kButtons[3] = {
    {kCollectId, kCollectCaption, &kCollectPlace},
    {kDownloadId, kDownloadCaption, &kDownloadPlace},
    {kMergeId, kMergeCaption, &kMergePlace},
};

// Pixels at 96 DPI to pixels at dpi, rounded by MulDiv: 481 at 144 DPI is 481 * 144 / 96 = 721.5,
// which gives 722.
int Scaled(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), 96);
}

void Place(HWND control, const ControlPlace& place, UINT dpi) {
    SetWindowPos(control, nullptr, Scaled(place.left, dpi), Scaled(place.top, dpi),
                 Scaled(place.width, dpi), Scaled(place.height, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The program's icon at the size a metric names; the system's program icon in a .exe that has
// none (the test programs).
HICON ProgramIcon(int widthMetric, int heightMetric) {
    // LR_SHARED hands back the system's shared copy, so the icon is never destroyed here.
    const HANDLE icon =
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(NC_PROGRAM_ICON), IMAGE_ICON,
                   GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_SHARED);
    return icon != nullptr ? static_cast<HICON>(icon) : LoadIconW(nullptr, IDI_APPLICATION);
}

void RegisterWindowClass(WNDPROC procedure) {
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES;
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = ProgramIcon(SM_CXICON, SM_CYICON);
    windowClass.hIconSm = ProgramIcon(SM_CXSMICON, SM_CYSMICON);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);  // fails harmlessly when already registered
}

HWND MakeChild(HWND parent, const wchar_t* type, const std::wstring& text, DWORD style,
               DWORD extendedStyle, int id) {
    return CreateWindowExW(extendedStyle, type, text.c_str(), style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

MainWindow::MainWindow(const AppSettings& settings, WindowEventHandlers handlers)
    : handlers_(std::move(handlers)), version_(settings.version) {
    RegisterWindowClass(Procedure);
    const std::wstring caption =
        DisplayString(ConcatText(kCaptionStart, settings.contactGroupNumber));
    // Passing this lets Procedure store the object and set handle_ at WM_NCCREATE, before
    // CreateWindowExW returns; the size stays unscaled until the first Show.
    CreateWindowExW(0, kWindowClass, caption.c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                    kOuterWidth, kOuterHeight, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (handle_ == nullptr) return;
    if (!CreateControls(settings)) {
        // Destroying runs WM_NCDESTROY, which clears handle_; nothing has been bound yet.
        DestroyWindow(handle_);
        return;
    }
    LayOut(GetDpiForWindow(handle_));
    AddAboutItem();
    // The shell's message reaches the window also when the program runs elevated.
    ChangeWindowMessageFilterEx(handle_, TaskbarButton::CreatedMessage(), MSGFLT_ALLOW, nullptr);
    // Bound before the created handler runs, so window operations it starts find this window and
    // its queue.
    BindWindow(this);
    BindWindowQueue(handle_);
    CallHandler(handlers_.created);
}

MainWindow::~MainWindow() {
    // Unbinds whether or not Close ran; a window still alive is destroyed, clearing handle_
    // through WM_NCDESTROY.
    UnbindWindow(this);
    if (handle_ != nullptr) DestroyWindow(handle_);
}

void MainWindow::AddAboutItem() {
    const HMENU menu = GetSystemMenu(handle_, FALSE);
    const std::wstring item = DisplayString(kAboutItem);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kAboutCommand, item.c_str());
}

bool MainWindow::CreateControls(const AppSettings& settings) {
    const std::wstring address =
        DisplayString(ConcatText(settings.siteBaseUrl, kDefaultCataloguePath));
    addressBox_ =
        MakeChild(handle_, L"EDIT", address, kAddressStyle, WS_EX_CLIENTEDGE, kAddressBoxId);
    for (int index = 0; index < 3; ++index) {
        buttons_[index] = MakeChild(handle_, L"BUTTON", DisplayString(kButtons[index].caption),
                                    kButtonStyle, 0, kButtons[index].id);
    }
    logBox_ = MakeChild(handle_, L"EDIT", L"", kLogStyle, WS_EX_CLIENTEDGE, kLogBoxId);
    // Any child missing makes the constructor destroy the window.
    if (addressBox_ == nullptr || logBox_ == nullptr || !list_.Create(handle_, kChapterListId)) {
        return false;
    }
    for (HWND button : buttons_) {
        if (button == nullptr) return false;
    }
    // Neither box stops at the default 32,767 characters: the log of a long novel is longer.
    SendMessageW(addressBox_, EM_SETLIMITTEXT, 0, 0);
    SendMessageW(logBox_, EM_SETLIMITTEXT, 0, 0);
    return true;
}

void MainWindow::LayOut(UINT dpi) {
    // The old font is freed only once no control uses it any longer.
    FontHandle font = MakeWindowFont(dpi);
    Place(addressBox_, kAddressBoxPlace, dpi);
    for (int index = 0; index < 3; ++index) Place(buttons_[index], *kButtons[index].place, dpi);
    Place(list_.Handle(), kChapterListPlace, dpi);
    Place(logBox_, kLogBoxPlace, dpi);
    list_.ScaleColumns(dpi);
    for (HWND control :
         {addressBox_, buttons_[0], buttons_[1], buttons_[2], list_.Handle(), logBox_}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    }
    font_ = std::move(font);
}

void MainWindow::Show() {
    if (handle_ == nullptr) return;
    // Only the first showing sizes and centres the window; later calls leave it where the user
    // moved it.
    if (!shown_) {
        shown_ = true;
        const UINT dpi = GetDpiForWindow(handle_);
        const int width = Scaled(kOuterWidth, dpi);
        const int height = Scaled(kOuterHeight, dpi);
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(MonitorFromWindow(handle_, MONITOR_DEFAULTTOPRIMARY), &monitor);
        const RECT& area = monitor.rcWork;
        // Centred in the work area, taskbar excluded: a 1920-wide area and a width of 481 at 96
        // DPI give left (1920 - 481) / 2 = 719.
        SetWindowPos(handle_, nullptr, area.left + (area.right - area.left - width) / 2,
                     area.top + (area.bottom - area.top - height) / 2, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(handle_, SW_SHOW);
    UpdateWindow(handle_);
}

void MainWindow::Close() {
    if (handle_ == nullptr) return;
    // closing_ keeps the destroy handler, the unbinding and the taskbar reset to one run when
    // Close comes twice, as WM_CLOSE and then WM_ENDSESSION can; DestroyWindow is still called
    // while handle_ is set.
    if (!closing_) {
        closing_ = true;
        CallHandler(handlers_.aboutToBeDestroyed);
        UnbindWindow(this);
        taskbar_.Show({});
    }
    DestroyWindow(handle_);
}

bool MainWindow::PreTranslate(const MSG& message) {
    if (handle_ == nullptr || message.message != WM_KEYDOWN || message.wParam != VK_ESCAPE) {
        return false;
    }
    // Esc on a window outside this one, such as another top-level window of the thread, passes on.
    if (message.hwnd != handle_ && !IsChild(handle_, message.hwnd)) return false;
    // Posted, not closed here, so the close runs in the window procedure after the current
    // message.
    PostMessageW(handle_, WM_CLOSE, 0, 0);
    return true;
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages sent before WM_NCCREATE find no object yet and go to DefWindowProcW, as do those
    // after WM_NCDESTROY resets the user data.
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam));
            return 0;
        case WM_NOTIFY: {
            LRESULT result = 0;
            // Notifications the list does not answer go on to DefWindowProcW.
            if (list_.HandleNotify(reinterpret_cast<NMHDR*>(lParam), result)) return result;
            break;
        }
        case WM_SYSCOMMAND:
            // Every other system command, close and minimise among them, keeps its default
            // handling.
            if ((wParam & 0xFFF0) != kAboutCommand) break;
            ShowMessage(ConcatText(kVersionLabel, version_));
            return 0;
        case kRunPostedCalls:
            RunPostedWindowCalls();
            return 0;
        case WM_DPICHANGED: {
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(handle_, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            // The new DPI is in the high word of wParam; the frame takes the suggested rectangle
            // first, then the controls, columns and font are scaled.
            LayOut(HIWORD(wParam));
            return 0;
        }
        case WM_CLOSE:
            Close();
            return 0;
        case WM_QUERYENDSESSION:
            // TRUE lets the session end without asking the user.
            return TRUE;
        case WM_ENDSESSION:
            // The session ends with this message: close cleanly now, then end the process, which
            // would otherwise be ended without its exit routine once this returns.
            if (wParam == TRUE) {
                Close();
                if (sessionEnd_) sessionEnd_();
            }
            return 0;
        case WM_DESTROY:
            // The queue is unbound and the taskbar object let go while the handle is still valid.
            UnbindWindowQueue(handle_);
            taskbar_.Disconnect();
            return 0;
        case WM_NCDESTROY: {
            const HWND window = handle_;
            // Cleared before the default handling, so IsClosed turns true and RunMessageLoop
            // stops; zeroed user data sends any later message straight to DefWindowProcW.
            handle_ = nullptr;
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            return DefWindowProcW(window, message, wParam, lParam);
        }
        default:
            // The taskbar's registered message has a run-time value, so it cannot be a case label;
            // each time it comes, the button reconnects.
            if (message == TaskbarButton::CreatedMessage()) {
                taskbar_.Connect(handle_);
                return 0;
            }
            break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

void MainWindow::OnCommand(int controlId) {
    switch (controlId) {
        case kCollectId:
            CallHandler(handlers_.collectClicked);
            break;
        case kDownloadId:
            CallHandler(handlers_.downloadClicked);
            break;
        case kMergeId:
            CallHandler(handlers_.mergeClicked);
            break;
        default:
            break;
    }
}

void RunMessageLoop(MainWindow& window) {
    MSG message;
    // IsClosed is checked first, so no message is taken after the window is gone; GetMessageW's 0
    // for WM_QUIT or -1 for an error also ends the loop.
    while (!window.IsClosed() && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.PreTranslate(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
