#include "mainwindow/ResultGrid.h"

#include <cmath>
#include <stdexcept>

namespace MainWindow {

ResultGrid::ResultGrid(QObject* parent) : QAbstractTableModel(parent), rows_(1) {}

int ResultGrid::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultGrid::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ResultGrid::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const std::u16string& text =
            rows_[static_cast<std::size_t>(index.row())].cells[static_cast<std::size_t>(index.column())];
        if (role == Qt::ToolTipRole &&
            (text.empty() || index.column() >= static_cast<int>(Decode::kRecordColumn)))
            return {};
        const std::u16string& source = rows_[static_cast<std::size_t>(index.row())].source;
        if (role == Qt::ToolTipRole && !source.empty())
            return QString::fromStdU16String(text + u"\n来源：" + source);
        return QString::fromStdU16String(text);
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

QVariant ResultGrid::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf16(kHeaders[section]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

std::size_t ResultGrid::Index(int row) const {
    if (row < 1 || row > DataRowCount())
        throw std::out_of_range("no such row in the result grid");
    return static_cast<std::size_t>(row - 1);
}

const std::u16string& ResultGrid::Cell(int row, int column) const {
    if (column < 0 || column >= kColumns)
        throw std::out_of_range("no such column in the result grid");
    return rows_[Index(row)].cells[static_cast<std::size_t>(column)];
}

const Decode::ResultRow& ResultGrid::RowAt(int row) const {
    return rows_[Index(row)].cells;
}

Decode::RecordEncoding ResultGrid::RecordCounts(int row) const {
    return rows_[Index(row)].counts;
}

const std::u16string& ResultGrid::Source(int row) const {
    return rows_[Index(row)].source;
}

void ResultGrid::Clear() {
    beginResetModel();
    rows_.assign(1, StoredRow{});
    endResetModel();
}

void ResultGrid::AddBlankRow() {
    const int at = static_cast<int>(rows_.size());
    beginInsertRows(QModelIndex(), at, at);
    rows_.emplace_back();
    endInsertRows();
}

void ResultGrid::WriteRow(int row, Decode::ResultRow cells, Decode::RecordEncoding counts, std::u16string source) {
    rows_[Index(row)] = {std::move(cells), counts, std::move(source)};
    emit dataChanged(index(row - 1, 0), index(row - 1, kColumns - 1));
}

void ResultGrid::Append(Decode::ResultRow cells, Decode::RecordEncoding counts, std::u16string source) {
    if (!rows_.front().cells[Decode::kTitleColumn].empty())
        AddBlankRow();
    WriteRow(DataRowCount(), std::move(cells), counts, std::move(source));
}

void ResultGrid::RemoveRow(int row) {
    const std::size_t at = Index(row);
    if (rows_.size() == 1)
        throw std::logic_error("the only data row of the result grid cannot be removed");
    beginRemoveRows(QModelIndex(), static_cast<int>(at), static_cast<int>(at));
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
    endRemoveRows();
}

void ResultGrid::EmptyFirstRow() {
    WriteRow(1, Decode::ResultRow{});
}

int ResultGrid::ColumnWidthTwips(int column, int gridWidthTwips) {
    if (column < 0 || column >= kColumns)
        return 0;
    // Rounded to the nearest whole twip, halves to even.
    return static_cast<int>(
        std::nearbyint(static_cast<double>(gridWidthTwips) * kWidthPercent[column] / 100.0));
}

}  // namespace MainWindow
