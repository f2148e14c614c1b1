#include "mainwindow/IsbnList.h"

#include "mainwindow/BatchTexts.h"

#include <string>

namespace MainWindow {

// shown_ is computed by Size(), which reads run_ and which_, so both must stay declared before it.
IsbnList::IsbnList(const Batch::BatchRun& run, Which which, QObject* parent)
    : QAbstractTableModel(parent), run_(run), which_(which), shown_(Size()) {}

int IsbnList::Size() const {
    return static_cast<int>(which_ == Which::Pending ? run_.Pending().size() : run_.NotFound().size());
}

int IsbnList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

int IsbnList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

std::u16string_view IsbnList::Entry(int row) const {
    const auto at = static_cast<std::size_t>(row);
    return which_ == Which::Pending ? std::u16string_view(run_.Pending().at(at))
                                    : std::u16string_view(run_.NotFound().at(at).entry);
}

QVariant IsbnList::data(const QModelIndex& index, int role) const {
    // Between a change of the run's list and the view's Reset, the run may hold fewer entries than shown.
    if (!index.isValid() || index.row() >= shown_ || index.row() >= Size())
        return {};
    if (role == Qt::DisplayRole) {
        const std::u16string_view entry = Entry(index.row());
        return QString::fromUtf16(entry.data(), static_cast<qsizetype>(entry.size()));
    }
    if (role == Qt::ToolTipRole && which_ == Which::NotFound) {
        const std::u16string note = NoteOf(run_.NotFound().at(static_cast<std::size_t>(index.row())));
        if (!note.empty())
            return QString::fromStdU16String(note);
    }
    return {};
}

void IsbnList::Reset() {
    beginResetModel();
    shown_ = Size();
    endResetModel();
}

void IsbnList::ShowAdded() {
    const int size = Size();
    // A shorter list cannot be announced as an insertion, so the whole model is reset.
    if (size < shown_) {
        Reset();
        return;
    }
    if (size == shown_)
        return;
    // The range is zero-based and inclusive: with 3 rows shown and 5 in the run, rows 3 and 4 are
    // announced.
    beginInsertRows(QModelIndex(), shown_, size - 1);
    shown_ = size;
    endInsertRows();
}

}  // namespace MainWindow
