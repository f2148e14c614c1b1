#include "mainwindow/IsbnList.h"

namespace MainWindow {

int IsbnList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int IsbnList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant IsbnList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return QString::fromStdU16String(entries_[static_cast<std::size_t>(index.row())]);
}

void IsbnList::AddItem(std::u16string_view text) {
    const int at = static_cast<int>(entries_.size());
    beginInsertRows(QModelIndex(), at, at);
    entries_.emplace_back(text.substr(0, text.find(u'\t')));
    endInsertRows();
}

void IsbnList::RemoveAll() {
    beginResetModel();
    entries_.clear();
    endResetModel();
}

}  // namespace MainWindow
