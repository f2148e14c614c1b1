#include "mainwindow/IsbnList.h"

namespace MainWindow {

int IsbnList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int IsbnList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant IsbnList::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (role == Qt::DisplayRole)
        return QString::fromStdU16String(entries_[row]);
    if (role == Qt::ToolTipRole && !notes_[row].empty())
        return QString::fromStdU16String(notes_[row]);
    return {};
}

void IsbnList::AddItem(std::u16string_view text, std::u16string_view note) {
    const int at = static_cast<int>(entries_.size());
    beginInsertRows(QModelIndex(), at, at);
    entries_.emplace_back(text.substr(0, text.find(u'\t')));
    notes_.emplace_back(note);
    endInsertRows();
}

void IsbnList::ReplaceAll(const std::vector<std::u16string>& texts) {
    beginResetModel();
    entries_.clear();
    entries_.reserve(texts.size());
    for (const std::u16string& text : texts)
        entries_.push_back(text.substr(0, text.find(u'\t')));
    notes_.assign(entries_.size(), std::u16string());
    endResetModel();
}

void IsbnList::RemoveAll() {
    beginResetModel();
    entries_.clear();
    notes_.clear();
    endResetModel();
}

}  // namespace MainWindow
