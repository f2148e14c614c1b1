/*
 * Writes hits into the table and keeps the grid control, the status line and the optional journal
 * in step with it. Single searches and batch entries share one loop, which places a row with
 * drawing held, then lets drawing go before the next row. Window events are processed in the
 * middle of this, so other handlers can run during a write, and the busy flag is what tells them
 * to keep out. A batch write sets that flag itself; a single search relies on its caller holding a
 * BusyScope.
 */
#include "mainwindow/ResultPane.h"

#include "controls/FlexGrid.h"
#include "controls/RedrawPacer.h"
#include "journal/RunJournal.h"

#include <QCoreApplication>
#include <QLabel>

#include <utility>

namespace MainWindow {

ResultPane::ResultPane(Controls::FlexGrid* grid, QLabel* status, QObject* parent)
    : QObject(parent),
      results_(new ResultGrid(this)),
      grid_(grid),
      status_(status),
      statusPacer_(new Controls::RedrawPacer({status}, this)) {
    grid_->setModel(results_);
}

void ResultPane::ShowHits(int hitsThisAnswer, std::u16string_view source) {
    QString text = QStringLiteral("本次命中:%1条  列表内共%2条").arg(hitsThisAnswer).arg(results_->DataRowCount());
    if (!source.empty())
        text += QStringLiteral("  来源:") + QString::fromUtf16(source.data(), static_cast<qsizetype>(source.size()));
    status_->setText(text);
    // A long catalogue name runs past the line's end: the whole line is its tool tip.
    status_->setToolTip(source.empty() ? QString() : text);
}

void ResultPane::SetStatus(const QString& text, const QString& toolTip) {
    status_->setText(text);
    status_->setToolTip(toolTip);
}

void ResultPane::SuspendDrawing() {
    grid_->SetRedraw(false);
    statusPacer_->Hold();
}

void ResultPane::ResumeDrawing() {
    statusPacer_->Release();
    grid_->SetRedraw(true);
}

void ResultPane::FlushDrawing() {
    statusPacer_->Flush();
    grid_->FlushRedraw();
}

int ResultPane::WriteSearchRows(std::vector<Decode::ResultRow> rows, Decode::RecordEncoding counts,
                                std::u16string_view source) {
    return WriteRows(std::move(rows), counts, source, /*batch=*/false);
}

void ResultPane::ClearRows() {
    results_->Clear();
    if (journal_)
        journal_->ClearRows();
}

// Grid row 3 goes to the journal as index 2, so the journal's rows must stay in the grid's order.
// When the only row was emptied, the journal is cleared instead, since the grid then holds no hit.
void ResultPane::RowRemoved(int row, bool onlyRow) {
    if (!journal_)
        return;
    if (onlyRow)
        journal_->ClearRows();
    else
        journal_->RemoveRow(static_cast<std::size_t>(row - 1));
}

void ResultPane::RowsExported() {
    if (journal_)
        journal_->MarkExported();
}

// The cells are rebuilt from each kept record, and the spare column is blanked for batch rows just
// as WriteRows does. Appending straight to the table bypasses the journal, so the rows are not
// recorded a second time.
void ResultPane::PutBack(const std::vector<Journal::JournalRow>& rows) {
    for (const Journal::JournalRow& kept : rows) {
        Decode::ResultRow row = Decode::BuildResultRow(kept.record, nullptr, kept.counts);
        if (kept.batch)
            row[Decode::kSpareColumn].clear();
        results_->Append(std::move(row), kept.counts, kept.source);
    }
    ShowHits(0);
}

int ResultPane::WriteBatchRows(std::vector<Decode::ResultRow> rows, Decode::RecordEncoding counts,
                               std::u16string_view source) {
    // Declared first so that it ends last: Idle is emitted only after the final painting, and a
    // close that waited for it cannot cut in earlier.
    const BusyScope busy(*this);
    const int written = WriteRows(std::move(rows), counts, source, /*batch=*/true);
    FlushDrawing();
    return written;
}

int ResultPane::WriteRows(std::vector<Decode::ResultRow> rows, Decode::RecordEncoding counts,
                          std::u16string_view source, bool batch) {
    int written = 0;
    // A single search's rows go to the journal as they are written (a batch run's go with its steps).
    std::vector<Journal::JournalRow> journalled;
    for (Decode::ResultRow& row : rows) {
        if (batch)
            row[Decode::kSpareColumn].clear();
        // Copied before the row is moved away below; left empty when no journal entry will be made
        // from it.
        std::u16string record = journal_ && !batch ? row[Decode::kRecordColumn] : std::u16string();
        if (PlaceRow(std::move(row), counts, source, written) && journal_ && !batch)
            journalled.push_back({std::move(record), counts, std::u16string(source), false});
        if (batch) {
            QCoreApplication::processEvents();
            ScrollToLast();
        }
        // PlaceRow holds drawing even when it returns false, so the release is due for skipped
        // rows too.
        ResumeDrawing();
    }
    if (!journalled.empty())
        journal_->AddRows(journalled);
    return written;
}

bool ResultPane::PlaceRow(Decode::ResultRow row, Decode::RecordEncoding counts, std::u16string_view source,
                          int& written) {
    const bool titled = !row[Decode::kTitleColumn].empty();
    SuspendDrawing();
    // A row is counted only once it is written; a blank row that cannot be added leaves the record out
    // rather than writing it over the last hit.
    bool placed = true;
    try {
        // A blank row is added only for a titled hit, and only when row 1 is already taken; the
        // first hit after a clear uses the empty row 1.
        if (titled && !results_->Cell(1, Decode::kTitleColumn).empty())
            results_->AddBlankRow();
    } catch (const std::exception&) {
        placed = false;
    }
    // Handlers run here between adding the blank row and filling it. The write below goes to
    // whatever row is last by then, so a handler that adds or removes rows must first check
    // Busy().
    QCoreApplication::processEvents();
    if (!titled || !placed)
        return false;
    try {
        // The header is counted, so the total less one is the last data row: four hits give 5 - 1
        // = 4.
        results_->WriteRow(results_->RowsWithHeader() - 1, std::move(row), counts, std::u16string(source));
    } catch (const std::exception&) {
        return false;
    }
    ++written;
    ShowHits(written, source);
    return true;
}

void ResultPane::ScrollToLast() {
    grid_->SetTopRow(results_->RowsWithHeader() - 1);
}

}  // namespace MainWindow
