#pragma once

#include <functional>
#include <set>
#include <vector>

#include "app/WindowOperations.h"

// Told of every change of a ChapterTable, so a list control shows it. Calls come on the window
// thread, in the order the changes happen.
class ChapterTableObserver {
  public:
    virtual ~ChapterTableObserver() = default;
    virtual void BeforeReset() = 0;
    virtual void AfterReset() = 0;
    // Rows first..last (inclusive) are about to be appended / have been appended.
    virtual void BeforeAppend(int first, int last) = 0;
    virtual void AfterAppend(int first, int last) = 0;
    virtual void CellChanged(int row, int column) = 0;
};

// The rows of the chapter list, the same on every platform: each cell keeps the GBK bytes it was
// given, and the list control of the platform shows them decoded. Lives on the window thread.
class ChapterTable {
  public:
    explicit ChapterTable(ChapterTableObserver& observer) : observer_(observer) {}

    int RowCount() const { return static_cast<int>(rows_.size()); }
    // The rows whose status cell holds "×".
    int PendingCount() const { return static_cast<int>(pendingRows_.size()); }
    void DeleteAll();
    // Appends count rows filled by fill(row number) (empty rows without fill); returns the first
    // new row number.
    int AppendRows(int count, const std::function<ListRow(int row)>& fill);
    void SetCell(int row, int column, const Text& text);
    // The cell's bytes; empty for a row or column that does not exist.
    Text Cell(int row, int column) const;
    // A reference to the stored bytes, for a control that shows many cells; valid until the next
    // change. An empty text for a cell that does not exist.
    const Text& CellRef(int row, int column) const;
    ListRow Row(int row) const;
    std::vector<Text> Column(int column) const;
    std::vector<int> FindRows(int column, const Text& text, bool firstOnly) const;
    bool Contains(int row, int column) const;

  private:
    void NoteStatus(int row);

    ChapterTableObserver& observer_;
    std::vector<ListRow> rows_;
    // The rows whose status cell holds "×", kept with every change, so the done test and the
    // search for pending rows cost the same in a list of 50,000 rows as in one of 50.
    std::set<int> pendingRows_;
};
