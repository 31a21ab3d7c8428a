#pragma once

#include <windows.h>
// windows.h first: commctrl.h builds on it.
#include <commctrl.h>

#include <string>

#include "app/ChapterTable.h"

// The chapter list on Win32: a report-style list view whose rows live in a ChapterTable (a
// virtual list, so it asks for each cell's text when it shows it). Each cell keeps the GBK bytes
// it was given; the view sees them decoded. Lives on the window thread.
class ChapterListView : private ChapterTableObserver {
  public:
    ChapterListView() : table_(*this) {}
    ChapterListView(const ChapterListView&) = delete;
    ChapterListView& operator=(const ChapterListView&) = delete;

    // Creates the control as a child of parent (destroyed with it), with its four columns.
    bool Create(HWND parent, int controlId);
    HWND Handle() const { return view_; }
    ChapterTable& Table() { return table_; }
    // Column widths at the given DPI.
    void ScaleColumns(UINT dpi);
    // Answers the view's notifications sent to the parent; true when it was one of ours.
    bool HandleNotify(NMHDR* header, LRESULT& result);

  private:
    void BeforeReset() override {}
    void AfterReset() override;
    void BeforeAppend(int, int) override {}
    void AfterAppend(int first, int last) override;
    void CellChanged(int row, int column) override;
    void FillItem(LVITEMW& item);

    ChapterTable table_;
    HWND view_ = nullptr;
    std::wstring shown_;  // the text last handed to the view; lives until the next request
};
