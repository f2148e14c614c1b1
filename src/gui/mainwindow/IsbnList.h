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
    const std::vector<std::u16string>& Entries() const { return entries_; }
    // Appends one entry: the text up to its first tab (the list has a single column). A note becomes the
    // entry's tool tip.
    void AddItem(std::u16string_view text, std::u16string_view note = {});
    // All entries at once, each cut at its first tab (a list of a million lines would be slow one by one).
    void ReplaceAll(const std::vector<std::u16string>& texts);
    // No entries at all.
    void RemoveAll();

  private:
    std::vector<std::u16string> entries_;
    std::vector<std::u16string> notes_;  // parallel to entries_; mostly empty
};

}  // namespace MainWindow
