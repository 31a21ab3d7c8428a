#pragma once

#include <QAbstractTableModel>

#include "app/ChapterTable.h"

// The chapter list's rows as a Qt item model: the rows live in a ChapterTable, whose changes this
// model passes on to the view, decoded from GBK only for display. Lives on the window thread.
class ChapterListModel : public QAbstractTableModel, private ChapterTableObserver {
    Q_OBJECT
  public:
    explicit ChapterListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    ChapterTable& Table() { return table_; }
    const ChapterTable& Table() const { return table_; }

  private:
    void BeforeReset() override { beginResetModel(); }
    void AfterReset() override { endResetModel(); }
    void BeforeAppend(int first, int last) override { beginInsertRows(QModelIndex(), first, last); }
    void AfterAppend(int, int) override { endInsertRows(); }
    void CellChanged(int row, int column) override;

    ChapterTable table_;
};
