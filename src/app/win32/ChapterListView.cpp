#include "app/win32/ChapterListView.h"

#include "app/WindowLayout.h"
#include "app/WindowTexts.h"
#include "app/win32/DisplayText.h"

namespace {

// Report style, one selected row at most, virtual rows; no label editing, no sorting, and the
// header stays clickable (no LVS_NOSORTHEADER).
constexpr DWORD kListStyle =
    WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA;
// Grid lines and whole-row selection; no check boxes, no header drag, no hot tracking.
constexpr DWORD kListExtendedStyle = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT;

}  // namespace

bool ChapterListView::Create(HWND parent, int controlId) {
    view_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", kListStyle, 0, 0, 0, 0, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                            GetModuleHandleW(nullptr), nullptr);
    if (view_ == nullptr) return false;
    ListView_SetExtendedListViewStyle(view_, kListExtendedStyle);
    for (int column = 0; column < kListColumnCount; ++column) {
        std::wstring title = DisplayString(kColumnTitles[column]);
        LVCOLUMNW settings = {};
        settings.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        settings.fmt = LVCFMT_LEFT;
        settings.cx = kColumnWidths[column];
        settings.pszText = title.data();
        settings.iSubItem = column;
        if (ListView_InsertColumn(view_, column, &settings) != column) return false;
    }
    return true;
}

void ChapterListView::ScaleColumns(UINT dpi) {
    for (int column = 0; column < kListColumnCount; ++column) {
        ListView_SetColumnWidth(view_, column, MulDiv(kColumnWidths[column], dpi, 96));
    }
}

bool ChapterListView::HandleNotify(NMHDR* header, LRESULT& result) {
    if (header->hwndFrom != view_) return false;
    if (header->code == LVN_GETDISPINFOW) {
        FillItem(reinterpret_cast<NMLVDISPINFOW*>(header)->item);
        result = 0;
        return true;
    }
    return false;
}

void ChapterListView::FillItem(LVITEMW& item) {
    if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0) return;
    // The view copies the text into its own buffer at once; a long cell is cut to that buffer.
    shown_ = DisplayString(table_.CellRef(item.iItem, item.iSubItem));
    const size_t room = static_cast<size_t>(item.cchTextMax) - 1;
    const size_t length = shown_.copy(item.pszText, room);
    item.pszText[length] = L'\0';
}

void ChapterListView::AfterReset() {
    ListView_SetItemCountEx(view_, 0, 0);
}

void ChapterListView::AfterAppend(int, int last) {
    ListView_SetItemCountEx(view_, last + 1, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

void ChapterListView::CellChanged(int row, int) {
    ListView_RedrawItems(view_, row, row);
}
