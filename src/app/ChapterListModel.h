#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <set>
#include <vector>

#include "app/WindowOperations.h"

// The rows of the chapter list. Each cell keeps the GBK bytes it was given; the view sees them
// decoded. Lives on the window thread.
class ChapterListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int RowCount() const { return static_cast<int>(rows_.size()); }
    void DeleteAll();
    // Appends count rows filled by fill(row number); returns the first new row number.
    int AppendRows(int count, const std::function<ListRow(int row)>& fill);
    void SetCell(int row, int column, const Text& text);
    Text Cell(int row, int column) const;
    ListRow Row(int row) const;
    std::vector<Text> Column(int column) const;
    std::vector<int> FindRows(int column, const Text& text, bool firstOnly) const;

  private:
    bool Contains(int row, int column) const;
    void NoteStatus(int row);

    std::vector<ListRow> rows_;
    // The rows whose status cell holds "×", kept with every change, so the done test and the
    // search for pending rows cost the same in a list of 50,000 rows as in one of 50.
    std::set<int> pendingRows_;
};
