#include <windows.h>
// windows.h first: commctrl.h builds on it.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "WindowTestSupport.h"
#include "app/WindowLayout.h"
#include "app/WindowOperations.h"
#include "app/win32/DisplayText.h"

namespace {

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

LONG_PTR Style(HWND window) {
    return GetWindowLongPtrW(window, GWL_STYLE);
}

LONG_PTR ExtendedStyle(HWND window) {
    return GetWindowLongPtrW(window, GWL_EXSTYLE);
}

std::wstring ShownCell(HWND list, int row, int column) {
    wchar_t text[512] = {};
    ListView_GetItemText(list, row, column, text, 512);
    return text;
}

}  // namespace

// The frame: exact caption, outer size 481 x 509 at 96 DPI, centred on the work area, a fixed
// single border with system menu, minimise and close only.
TEST_F(Win32WindowTest, FrameHasTheCaptionSizeAndStylesOfTheWindow) {
    MainWindow& window = OpenWindow();
    ASSERT_EQ(GetDpiForWindow(window.Handle()), 96u) << "the figures below are at 96 DPI";
    EXPECT_EQ(WindowText(window.Handle()), L"墨溪楼小说TXT采集工具    交流群：42");
    RECT outer = {};
    GetWindowRect(window.Handle(), &outer);
    EXPECT_EQ(outer.right - outer.left, 481);
    EXPECT_EQ(outer.bottom - outer.top, 509);
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_NEAR((outer.left + outer.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((outer.top + outer.bottom) / 2, (work.top + work.bottom) / 2, 1);

    const LONG_PTR style = Style(window.Handle());
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the user cannot resize the window";
    EXPECT_FALSE(ExtendedStyle(window.Handle()) & WS_EX_TOPMOST);
}

// The five controls at their client-area places, with their kinds, styles and first contents.
TEST_F(Win32WindowTest, ControlsSitAtTheirPlacesWithTheirStyles) {
    MainWindow& window = OpenWindow();
    struct Case {
        const char* name;
        HWND control;
        ControlPlace place;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"address box", window.AddressBox(), kAddressBoxPlace,
         L"http://127.0.0.1:9/Book/0/618/index.html"},
        {"collect", window.Button(0), kCollectPlace, L"采集"},
        {"download", window.Button(1), kDownloadPlace, L"下载"},
        {"merge", window.Button(2), kMergePlace, L"合成"},
        {"chapter list", window.ChapterList(), kChapterListPlace, L""},
        {"log box", window.LogBox(), kLogBoxPlace, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT place = ClientPlace(c.control);
        EXPECT_EQ(place.left, c.place.left);
        EXPECT_EQ(place.top, c.place.top);
        EXPECT_EQ(place.right - place.left, c.place.width);
        EXPECT_EQ(place.bottom - place.top, c.place.height);
        EXPECT_TRUE(IsWindowVisible(c.control));
        EXPECT_TRUE(IsWindowEnabled(c.control));
        if (c.control != window.ChapterList()) {
            EXPECT_EQ(WindowText(c.control), c.text);
        }
    }
    EXPECT_TRUE(ExtendedStyle(window.AddressBox()) & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(Style(window.AddressBox()) & ES_AUTOHSCROLL);
    EXPECT_FALSE(Style(window.AddressBox()) & ES_MULTILINE);

    const LONG_PTR log = Style(window.LogBox());
    EXPECT_TRUE(ExtendedStyle(window.LogBox()) & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(log & ES_MULTILINE);
    EXPECT_TRUE(log & WS_VSCROLL);
    EXPECT_TRUE(log & ES_WANTRETURN) << "Enter starts a new line";
    EXPECT_FALSE(log & ES_AUTOHSCROLL) << "lines wrap at the box's width";
    EXPECT_FALSE(log & ES_READONLY);
}

// The list: report style with a clickable header whose columns stay in place, grid lines,
// whole-row selection, one row at most; no check boxes, editing, sorting or hot tracking; four
// left-aligned columns of 300, 0, 50 and 50 pixels.
TEST_F(Win32WindowTest, ChapterListHasTheReportStylesAndColumns) {
    MainWindow& window = OpenWindow();
    const HWND list = window.ChapterList();
    const LONG_PTR style = Style(list);
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_TRUE(style & LVS_SINGLESEL);
    EXPECT_FALSE(style & LVS_NOSORTHEADER) << "the header can be clicked";
    EXPECT_FALSE(style & LVS_NOCOLUMNHEADER);
    EXPECT_FALSE(style & LVS_EDITLABELS);
    EXPECT_FALSE(style & (LVS_SORTASCENDING | LVS_SORTDESCENDING));
    EXPECT_TRUE(ExtendedStyle(list) & WS_EX_CLIENTEDGE);

    const DWORD extended = ListView_GetExtendedListViewStyle(list);
    EXPECT_TRUE(extended & LVS_EX_GRIDLINES);
    EXPECT_TRUE(extended & LVS_EX_FULLROWSELECT);
    EXPECT_FALSE(extended & LVS_EX_HEADERDRAGDROP) << "columns cannot be dragged";
    EXPECT_FALSE(extended & LVS_EX_CHECKBOXES);
    EXPECT_FALSE(extended &
                 (LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE | LVS_EX_TWOCLICKACTIVATE));

    const wchar_t* titles[] = {L"章节", L"下载地址", L"状态", L"序号"};
    const int widths[] = {300, 0, 50, 50};
    EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(list)), 4);
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        wchar_t title[32] = {};
        LVCOLUMNW read = {};
        read.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        read.pszText = title;
        read.cchTextMax = 32;
        ASSERT_TRUE(ListView_GetColumn(list, column, &read));
        EXPECT_EQ(read.cx, widths[column]);
        EXPECT_EQ(read.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
        EXPECT_EQ(std::wstring(title), titles[column]);
    }
    EXPECT_EQ(ListView_GetItemCount(list), 0);
}

// Each cell keeps its GBK bytes exactly; the list shows their code page 936 reading, a
// user-defined character (AA A1) included, and the row count follows the appends.
TEST_F(Win32WindowTest, CellsKeepTheirBytesAndShowTheirReading) {
    MainWindow& window = OpenWindow();
    struct Case {
        const char* name;
        Text bytes;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {"chapter name", Text("\xB5\xDA\x31\xD5\xC2"), L"第1章"},
        {"user-defined character", Text("\xAA\xA1"), L"\xE000"},
        {"done mark", Text(kMarkDone), L"√"},
        {"empty", Text(), L""},
    };
    EXPECT_EQ(ListAppendRow(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListSetCell(0, kColumnChapterName, c.bytes);
        EXPECT_EQ(ListGetCell(0, kColumnChapterName), c.bytes);
        EXPECT_EQ(ShownCell(window.ChapterList(), 0, 0), c.shown);
    }
    EXPECT_EQ(ListAppendRow(), 1);
    EXPECT_EQ(ListRowCount(), 2);
    EXPECT_EQ(ListView_GetItemCount(window.ChapterList()), 2);
    EXPECT_EQ(ListGetCell(5, 0), Text()) << "a row that does not exist reads empty";
    ListDeleteAll();
    EXPECT_EQ(ListView_GetItemCount(window.ChapterList()), 0);
}

// The edit boxes: appends go to the end on lines of their own, read back as GBK with "\r\n".
TEST_F(Win32WindowTest, LogBoxAppendsAtTheEndAndReadsBackGbk) {
    OpenWindow();
    AppendEditTextLine(EditBox::Log, Text("\xB5\xDA\x31\xD5\xC2"));
    AppendEditTextLine(EditBox::Log, Text("B"));
    AppendEditText(EditBox::Log, Text("C"));
    EXPECT_EQ(GetEditText(EditBox::Log), Text("\xB5\xDA\x31\xD5\xC2\r\nBC"));
    EXPECT_EQ(GetEditText(EditBox::CatalogueUrl), Text("http://127.0.0.1:9/Book/0/618/index.html"));
}

// Esc in any control closes the window as the close button does; Enter leaves the focus.
TEST_F(Win32WindowTest, EscClosesTheWindowAndEnterKeepsTheFocus) {
    int closing = 0;
    MainWindow& window = OpenWindow({.aboutToBeDestroyed = [&closing] { ++closing; }});
    // Activation goes through the X server under Wine and lands a little later: wait for it.
    ASSERT_TRUE(PumpUntil([&] {
        SetForegroundWindow(window.Handle());
        SetFocus(window.AddressBox());
        return GetFocus() == window.AddressBox();
    }));
    PostMessageW(window.AddressBox(), WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(window.AddressBox(), WM_CHAR, L'\r', 0);
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(GetFocus(), window.AddressBox());
    EXPECT_FALSE(window.IsClosed());

    PostMessageW(window.AddressBox(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(window.IsClosed()) << "only the window's own loop turns Esc into a close";
    MSG message;
    while (!window.IsClosed() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (window.PreTranslate(message)) continue;
        DispatchMessageW(&message);
    }
    PumpUntil([&] { return window.IsClosed(); }, std::chrono::seconds(2));
    EXPECT_TRUE(window.IsClosed());
    EXPECT_EQ(closing, 1);
}

// A desktop session that ends: the window agrees, then closes the clean way (destroy event, the
// window operations released) and runs the session-end action, which ends the process.
TEST_F(Win32WindowTest, EndingSessionClosesTheWindowAndRunsTheEndAction) {
    int closing = 0;
    MainWindow& window = OpenWindow({.aboutToBeDestroyed = [&closing] { ++closing; }});
    bool ended = false;
    window.SetSessionEndAction([&] { ended = window.IsClosed(); });
    EXPECT_EQ(SendMessageW(window.Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_FALSE(window.IsClosed());
    SendMessageW(window.Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_TRUE(ended);
    EXPECT_EQ(closing, 1);
    EXPECT_EQ(ListRowCount(), 0);
    EXPECT_EQ(ListAppendRow(), -1) << "no window: the call is dropped";
}

// The system menu ends with one item, 关于, which shows the version in a box.
TEST_F(Win32WindowTest, AboutInTheSystemMenuShowsTheVersion) {
    MainWindow& window = OpenWindow();
    const HMENU menu = GetSystemMenu(window.Handle(), FALSE);
    const int last = GetMenuItemCount(menu) - 1;
    wchar_t item[16] = {};
    GetMenuStringW(menu, static_cast<UINT>(last), item, 16, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(item), L"\u5173\u4E8E");  // 关于
    const UINT command = GetMenuItemID(menu, last);

    // The box is modal on this thread: another thread reads it and presses its OK.
    std::wstring shown;
    std::thread closer([&shown] {
        for (int attempt = 0; attempt < 400 && shown.empty(); ++attempt) {
            for (HWND box : OpenMessageBoxes()) {
                shown = MessageBoxText(box);
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            }
            Sleep(25);
        }
    });
    SendMessageW(window.Handle(), WM_SYSCOMMAND, command, 0);
    closer.join();
    EXPECT_EQ(shown, L"\u7248\u672C 9.8.7");  // 版本 9.8.7
}
