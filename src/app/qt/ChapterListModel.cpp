/*
 * Presents a ChapterTable as a flat, read-only Qt table. The view asks for counts, cells and
 * headers, and cells are decoded from GBK only when shown. The table's change notices become Qt's
 * reset, insert-rows and dataChanged signals.
 */
#include "app/qt/ChapterListModel.h"

#include "app/WindowTexts.h"
#include "app/qt/DisplayText.h"

ChapterListModel::ChapterListModel(QObject* parent) : QAbstractTableModel(parent), table_(*this) {}

int ChapterListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent would ask for child rows, and the table is flat, so only the root has rows.
    return parent.isValid() ? 0 : table_.RowCount();
}

int ChapterListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kListColumnCount;
}

QVariant ChapterListModel::data(const QModelIndex& index, int role) const {
    // Contains keeps CellRef away from any index the table does not hold.
    if (!index.isValid() || !table_.Contains(index.row(), index.column())) return {};
    if (role == Qt::DisplayRole) return DisplayString(table_.CellRef(index.row(), index.column()));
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

void ChapterListModel::CellChanged(int row, int column) {
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}
