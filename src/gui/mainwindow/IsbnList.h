// One of the batch tab's ISBN lists, shown as a single column with no header row: a view of the run's
// pending list or of its not-found list, whose entries carry why they are there as their tool tips.
#pragma once

#include "batch/BatchRun.h"

#include <QAbstractTableModel>

#include <string_view>

namespace MainWindow {

class IsbnList : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum class Which { Pending, NotFound };

    // A view of `run`'s list `which`; the run must outlive it.
    IsbnList(const Batch::BatchRun& run, Which which, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The entries the view shows.
    int Count() const { return shown_; }
    std::u16string_view Entry(int row) const;

    // After the run's list was replaced or emptied: shows it anew.
    void Reset();
    // After entries were added at the end of the run's list: shows them.
    void ShowAdded();

  private:
    int Size() const;

    const Batch::BatchRun& run_;
    Which which_;
    int shown_ = 0;
};

}  // namespace MainWindow
