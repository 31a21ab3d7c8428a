/*
 * Shows the chapter rows to a Qt view as a flat table of kListColumnCount columns, and decodes a
 * cell's stored bytes only when the view asks for display text. DeleteAll, AppendRows and SetCell
 * each wrap their edit in the matching reset, insert or dataChanged signals. Every path that
 * writes a status cell runs NoteStatus, so pendingRows_ stays in step with rows_. FindRows answers
 * a search for the pending mark from that set, and any other search with a scan.
 */
#include "app/ChapterListModel.h"

#include "app/DisplayText.h"

namespace {

// Column titles (GBK): 章节, 下载地址, 状态, 序号.
constexpr const char* kColumnTitles[kListColumnCount] = {
    "\xD5\xC2\xBD\xDA",
    "\xCF\xC2\xD4\xD8\xB5\xD8\xD6\xB7",
    "\xD7\xB4\xCC\xAC",
    "\xD0\xF2\xBA\xC5",
};

}  // namespace

// A table model has no children, so any valid parent yields zero rows.
int ChapterListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RowCount();
}

int ChapterListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kListColumnCount;
}

QVariant ChapterListModel::data(const QModelIndex& index, int role) const {
    // Out-of-range indexes, and roles other than display and alignment, yield an empty QVariant,
    // which the view takes as no data.
    if (!index.isValid() || !Contains(index.row(), index.column())) return {};
    if (role == Qt::DisplayRole) return DisplayString(rows_[index.row()][index.column()]);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant ChapterListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kListColumnCount) return {};
    if (role == Qt::DisplayRole) return DisplayString(kColumnTitles[section]);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ChapterListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// pendingRows_ must be emptied along with rows_, or FindRows would still return row numbers that
// no longer exist.
void ChapterListModel::DeleteAll() {
    beginResetModel();
    rows_.clear();
    rows_.shrink_to_fit();
    pendingRows_.clear();
    endResetModel();
}

int ChapterListModel::AppendRows(int count, const std::function<ListRow(int row)>& fill) {
    const int first = RowCount();
    if (count <= 0) return first;
    // Qt needs the rows announced before they are pushed. For example, with 10 rows and a count of
    // 3, rows 10 to 12 are inserted and 10 is returned.
    beginInsertRows(QModelIndex(), first, first + count - 1);
    for (int row = first; row < first + count; ++row) {
        // fill gets each new row's number in ascending order, and NoteStatus then files the row by
        // whatever its status cell holds.
        rows_.push_back(fill ? fill(row) : ListRow{});
        NoteStatus(row);
    }
    endInsertRows();
    return first;
}

// A write outside the table is ignored; only the one changed cell is reported, and only for the
// display role.
void ChapterListModel::SetCell(int row, int column, const Text& text) {
    if (!Contains(row, column)) return;
    rows_[row][column] = text;
    if (column == kColumnStatus) NoteStatus(row);
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

Text ChapterListModel::Cell(int row, int column) const {
    return Contains(row, column) ? rows_[row][column] : Text();
}

ListRow ChapterListModel::Row(int row) const {
    return Contains(row, 0) ? rows_[row] : ListRow{};
}

std::vector<Text> ChapterListModel::Column(int column) const {
    std::vector<Text> cells;
    if (column < 0 || column >= kListColumnCount) return cells;
    cells.reserve(rows_.size());
    for (const ListRow& row : rows_) cells.push_back(row[column]);
    return cells;
}

std::vector<int> ChapterListModel::FindRows(int column, const Text& text, bool firstOnly) const {
    std::vector<int> found;
    if (column < 0 || column >= kListColumnCount) return found;
    // A search of the status column for the pending mark reads the ordered set. Its first element
    // is the lowest pending row, the same row the scan would find first.
    if (column == kColumnStatus && text.View() == kMarkPending) {
        if (firstOnly && !pendingRows_.empty()) return {*pendingRows_.begin()};
        if (!firstOnly) found.assign(pendingRows_.begin(), pendingRows_.end());
        return found;
    }
    // Any other search compares each row's cell in order, so with firstOnly the lowest matching
    // row is returned.
    for (int row = 0; row < RowCount(); ++row) {
        if (rows_[row][column] != text) continue;
        found.push_back(row);
        if (firstOnly) break;
    }
    return found;
}

// Runs after each write to a status cell. Insert and erase change nothing when repeated, so
// writing the same mark twice leaves the set as it was.
void ChapterListModel::NoteStatus(int row) {
    if (rows_[row][kColumnStatus].View() == kMarkPending) {
        pendingRows_.insert(row);
    } else {
        pendingRows_.erase(row);
    }
}

bool ChapterListModel::Contains(int row, int column) const {
    return row >= 0 && row < RowCount() && column >= 0 && column < kListColumnCount;
}
