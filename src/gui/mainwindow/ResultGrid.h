// The result grid's table: one row per hit, seven columns (title, ISBN/ISSN, author, date, price, the
// record itself, an always-empty column). Rows are numbered as the grid numbers them: row 0 is the header,
// data rows start at 1, and at least one data row always exists (empty after a clear).
#pragma once

#include "marc/ResultRow.h"

#include <QAbstractTableModel>

#include <string>
#include <vector>

namespace MainWindow {

class ResultGrid : public QAbstractTableModel {
    Q_OBJECT

  public:
    static constexpr int kColumns = 7;
    // The header texts, each column centred.
    static constexpr const char16_t* kHeaders[kColumns] = {u"题名", u"ISBN/ISSN", u"作者",  u"出版时间",
                                                           u"价格", u"Marc",      u"marctm"};
    // Shares of the grid width, in percent, of the visible columns; the record columns are hidden.
    static constexpr int kWidthPercent[kColumns] = {36, 18, 22, 13, 8, 0, 0};

    explicit ResultGrid(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Every row the grid shows, its header row counted: one more than DataRowCount(). Row 0 is the header.
    int RowsWithHeader() const { return static_cast<int>(rows_.size()) + 1; }
    int DataRowCount() const { return static_cast<int>(rows_.size()); }
    const std::u16string& Cell(int row, int column) const;
    const Decode::ResultRow& RowAt(int row) const;
    // The encoding the numbers of the row's record count bytes in: GBK for the record service's records,
    // UTF-8 for most public catalogues'.
    Decode::RecordEncoding RecordCounts(int row) const;
    // The public catalogue the row's record came from; empty for the record service. The row's tool tips
    // name it.
    const std::u16string& Source(int row) const;

    // Row count 2: the header and one empty row.
    void Clear();
    // One empty row at the end.
    void AddBlankRow();
    // Writes all seven cells of a row, its record counted in `counts`, from `source` (empty for the
    // record service).
    void WriteRow(int row, Decode::ResultRow cells, Decode::RecordEncoding counts = Decode::RecordEncoding::Gbk,
                  std::u16string source = {});
    // If row 1 holds a title, adds an empty row at the end; then writes the cells into the last row.
    void Append(Decode::ResultRow cells, Decode::RecordEncoding counts = Decode::RecordEncoding::Gbk,
                std::u16string source = {});
    // Removes a data row; the rows below move up. Throws std::logic_error for the only data row.
    void RemoveRow(int row);
    // Empties the seven cells of row 1, keeping the row.
    void EmptyFirstRow();

    // Visible width of each column, in twips, for a grid of `gridWidthTwips`.
    static int ColumnWidthTwips(int column, int gridWidthTwips);

  private:
    std::size_t Index(int row) const;

    struct StoredRow {
        Decode::ResultRow cells;
        Decode::RecordEncoding counts = Decode::RecordEncoding::Gbk;
        std::u16string source;
    };
    std::vector<StoredRow> rows_;
};

}  // namespace MainWindow
