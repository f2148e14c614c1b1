// The result grid as the window's parts see it: the table of hits, the grid control that shows it, the
// status line under it, and the flag that keeps a writer of rows from interleaving with other changes.
// The search tab and the batch run write rows through it; the clear, the export, the viewer and the
// context menu read and change the same table.
#pragma once

#include "mainwindow/ResultGrid.h"

#include <QObject>

#include <string>
#include <string_view>
#include <vector>

class QLabel;

namespace Journal {
class RunJournal;
struct JournalRow;
}  // namespace Journal

namespace Controls {
class FlexGrid;
class RedrawPacer;
}  // namespace Controls

namespace MainWindow {

class ResultPane : public QObject {
    Q_OBJECT

  public:
    // Shows a new, empty table in `grid`; `status` is the status line under it.
    ResultPane(Controls::FlexGrid* grid, QLabel* status, QObject* parent);

    ResultGrid& Results() { return *results_; }
    const ResultGrid& Results() const { return *results_; }
    Controls::FlexGrid& Grid() const { return *grid_; }

    // The journal that keeps the grid's rows across a crash (null for none). The batch run's rows reach
    // it through the run; the single search's, removals, clears and exports through the pane.
    void SetJournal(Journal::RunJournal* journal) { journal_ = journal; }
    // Empties the grid (and the journal's rows).
    void ClearRows();
    // Data row `row` was removed from the grid (`onlyRow`: the last one was emptied instead).
    void RowRemoved(int row, bool onlyRow);
    // Every row was exported.
    void RowsExported();
    // Puts journalled rows back at the end of the grid, as they were written.
    void PutBack(const std::vector<Journal::JournalRow>& rows);

    // The status line: "本次命中:<hits>条  列表内共<data rows>条", and "  来源:<source>" for the rows of a
    // public catalogue.
    void ShowHits(int hitsThisAnswer, std::u16string_view source = {});
    // Any other text of the status line, with the tool tip that tells what the line has no room for.
    void SetStatus(const QString& text, const QString& toolTip = QString());

    // True while rows are being written (the window processes its events meanwhile): a search, a clear,
    // an export or a close waits until it is false.
    bool Busy() const { return busy_; }

    // Marks the pane busy for its lifetime.
    class BusyScope {
      public:
        explicit BusyScope(ResultPane& pane) : pane_(pane) { pane_.busy_ = true; }
        ~BusyScope() {
            pane_.busy_ = false;
            emit pane_.Idle();
        }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

      private:
        ResultPane& pane_;
    };

    // Around one row: the grid and the status line stop painting, then paint again at most once a frame.
    void SuspendDrawing();
    void ResumeDrawing();
    // Paints now what a paced redraw has not painted yet.
    void FlushDrawing();
    // Makes the last row the top visible row.
    void ScrollToLast();

    // The rows of a single search's answer: each row that has a title is written, one by one, drawing
    // held around each and the window's events processed after each is placed, the status line counting
    // them. A step that fails (memory, mostly) is skipped; rows already written stay. Gives the rows
    // written.
    // `counts` is the encoding the records' numbers count in; `source` the public catalogue they came
    // from (empty for the record service).
    int WriteSearchRows(std::vector<Decode::ResultRow> rows, Decode::RecordEncoding counts,
                        std::u16string_view source = {});
    // The rows of one batch entry's hit, as WriteSearchRows writes them but with column 6 left empty, and
    // after each row the window processes its events again and the newest row comes into view; the pane
    // is busy meanwhile and paints what is left at the end.
    int WriteBatchRows(std::vector<Decode::ResultRow> rows, Decode::RecordEncoding counts,
                       std::u16string_view source = {});

  signals:
    // The pane is no longer busy: what waited for it (a close) may go ahead.
    void Idle();

  private:
    int WriteRows(std::vector<Decode::ResultRow> rows, Decode::RecordEncoding counts, std::u16string_view source,
                  bool batch);
    // Suspends drawing and places one row (an empty row first when the grid's first row holds a title);
    // the count of rows written grows when it had a title.
    // Gives whether the row was written.
    bool PlaceRow(Decode::ResultRow row, Decode::RecordEncoding counts, std::u16string_view source, int& written);

    ResultGrid* results_;
    Controls::FlexGrid* grid_;
    QLabel* status_;
    Controls::RedrawPacer* statusPacer_;
    bool busy_ = false;
    Journal::RunJournal* journal_ = nullptr;
};

}  // namespace MainWindow
