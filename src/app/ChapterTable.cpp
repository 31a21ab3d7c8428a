/*
 * Holds the chapter rows apart from any list control and reports each change to the observer. A
 * reset or an append is bracketed by Before and After calls, and each cell write is followed by
 * CellChanged. Every write to a status cell goes through NoteStatus, which keeps pendingRows_
 * matched to the rows whose status is the pending mark. PendingCount and the pending search
 * therefore need no scan.
 */
#include "app/ChapterTable.h"

void ChapterTable::DeleteAll() {
    // The rows are cleared between the two calls, so the observer sees the table either whole or
    // empty.
    observer_.BeforeReset();
    rows_.clear();
    rows_.shrink_to_fit();
    pendingRows_.clear();
    observer_.AfterReset();
}

int ChapterTable::AppendRows(int count, const std::function<ListRow(int row)>& fill) {
    const int first = RowCount();
    if (count <= 0) return first;
    const int last = first + count - 1;
    observer_.BeforeAppend(first, last);
    // Each row is pushed and filed before the next is filled, so fill is called with row numbers
    // counting up from first.
    for (int row = first; row <= last; ++row) {
        rows_.push_back(fill ? fill(row) : ListRow{});
        NoteStatus(row);
    }
    observer_.AfterAppend(first, last);
    return first;
}

void ChapterTable::SetCell(int row, int column, const Text& text) {
    if (!Contains(row, column)) return;
    rows_[row][column] = text;
    if (column == kColumnStatus) NoteStatus(row);
    observer_.CellChanged(row, column);
}

Text ChapterTable::Cell(int row, int column) const {
    return CellRef(row, column);
}

// The function-local empty Text gives a missing cell a reference that stays valid for the whole
// program.
const Text& ChapterTable::CellRef(int row, int column) const {
    static const Text empty;
    return Contains(row, column) ? rows_[row][column] : empty;
}

ListRow ChapterTable::Row(int row) const {
    return Contains(row, 0) ? rows_[row] : ListRow{};
}

std::vector<Text> ChapterTable::Column(int column) const {
    std::vector<Text> cells;
    if (column < 0 || column >= kListColumnCount) return cells;
    cells.reserve(rows_.size());
    for (const ListRow& row : rows_) cells.push_back(row[column]);
    return cells;
}

std::vector<int> ChapterTable::FindRows(int column, const Text& text, bool firstOnly) const {
    std::vector<int> found;
    if (column < 0 || column >= kListColumnCount) return found;
    if (column == kColumnStatus && text.View() == kMarkPending) {
        // The set is ordered, so its first element is the lowest pending row, the same row the
        // scan below would find first.
        if (firstOnly && !pendingRows_.empty()) return {*pendingRows_.begin()};
        if (!firstOnly) found.assign(pendingRows_.begin(), pendingRows_.end());
        return found;
    }
    for (int row = 0; row < RowCount(); ++row) {
        if (rows_[row][column] != text) continue;
        found.push_back(row);
        if (firstOnly) break;
    }
    return found;
}

void ChapterTable::NoteStatus(int row) {
    if (rows_[row][kColumnStatus].View() == kMarkPending) {
        pendingRows_.insert(row);
    } else {
        pendingRows_.erase(row);
    }
}

bool ChapterTable::Contains(int row, int column) const {
    return row >= 0 && row < RowCount() && column >= 0 && column < kListColumnCount;
}
