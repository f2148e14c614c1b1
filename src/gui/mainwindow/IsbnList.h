// One of the batch tab's ISBN lists: a single column of entry texts, no header row.
#pragma once

#include <QAbstractTableModel>

#include <string>
#include <vector>

namespace MainWindow {

class IsbnList : public QAbstractTableModel {
    Q_OBJECT

  public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int Count() const { return static_cast<int>(entries_.size()); }
    const std::u16string& Entry(int row) const { return entries_.at(static_cast<std::size_t>(row)); }
    // Appends one entry: the text up to its first tab (the list has a single column).
    void AddItem(std::u16string_view text);
    // No entries at all.
    void RemoveAll();

  private:
    std::vector<std::u16string> entries_;
};

}  // namespace MainWindow
