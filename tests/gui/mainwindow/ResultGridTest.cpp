// The result grid's operations.
#include "mainwindow/ResultGrid.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The title is repeated in column 5, so a test can see that a row's other cells went along with
// its title.
Decode::ResultRow Row(const std::u16string& title) {
    return {title, u"isbn", u"", u"", u"", u"record " + title, u""};
}

TEST(ResultGrid, AppendFillsTheBlankFirstRowThenAddsRows) {
    MainWindow::ResultGrid grid;
    // An empty grid counts as two rows, the header and a blank one. A fills the blank row and the
    // count stays at 2; B and C each add a row and bring it to 4.
    EXPECT_EQ(grid.RowsWithHeader(), 2);
    grid.Append(Row(u"A"));
    EXPECT_EQ(grid.RowsWithHeader(), 2);
    grid.Append(Row(u"B"));
    grid.Append(Row(u"C"));
    EXPECT_EQ(grid.RowsWithHeader(), 4);
    EXPECT_EQ(grid.Cell(1, 0), u"A");
    EXPECT_EQ(grid.Cell(3, 5), u"record C");
    EXPECT_EQ(grid.DataRowCount(), 3);
}

TEST(ResultGrid, RemovingTheOnlyDataRowFailsAndEmptyingKeepsIt) {
    MainWindow::ResultGrid grid;
    grid.Append(Row(u"A"));
    // The grid never goes below one data row: RemoveRow throws for the last one, and a caller has
    // to use EmptyFirstRow instead.
    EXPECT_THROW(grid.RemoveRow(1), std::logic_error);
    grid.EmptyFirstRow();
    EXPECT_EQ(grid.RowsWithHeader(), 2);
    EXPECT_EQ(grid.Cell(1, 0), u"");

    // B goes into the emptied row 1, C into row 2 and D into row 3, so removing row 2 takes out C.
    grid.Append(Row(u"B"));
    grid.Append(Row(u"C"));
    grid.Append(Row(u"D"));
    grid.RemoveRow(2);
    EXPECT_EQ(grid.RowsWithHeader(), 3);
    EXPECT_EQ(grid.Cell(2, 0), u"D");                  // the rows below move up
    EXPECT_THROW(grid.Cell(0, 0), std::out_of_range);  // the header is no data row
    grid.Clear();
    EXPECT_EQ(grid.RowsWithHeader(), 2);
    EXPECT_EQ(grid.Cell(1, 0), u"");
}

TEST(ResultGrid, ColumnWidthsAreSharesOfTheGridWidthRoundedHalfToEven) {
    const int at10000[] = {3600, 1800, 2200, 1300, 800, 0, 0};
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(MainWindow::ResultGrid::ColumnWidthTwips(column, 10000), at10000[column]);
    }
    EXPECT_EQ(MainWindow::ResultGrid::ColumnWidthTwips(4, 8050), 644);   // 644.0
    EXPECT_EQ(MainWindow::ResultGrid::ColumnWidthTwips(4, 8025), 642);   // 642.0
    // Column 3 takes 13 percent: 8050 gives 1046.5 and 8150 gives 1059.5. Plain rounding up of
    // halves would turn the first into 1047.
    EXPECT_EQ(MainWindow::ResultGrid::ColumnWidthTwips(3, 8050), 1046);  // 1046.5 rounds to even
    EXPECT_EQ(MainWindow::ResultGrid::ColumnWidthTwips(3, 8150), 1060);  // 1059.5 rounds to even
}

TEST(ResultGrid, HeaderTextsAndCentredColumns) {
    MainWindow::ResultGrid grid;
    const char16_t* headers[] = {u"题名", u"ISBN/ISSN", u"作者", u"出版时间", u"价格", u"Marc", u"marctm"};
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(grid.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QString::fromUtf16(headers[column]));
    }
    // Model indexes leave out the header, so index(0, 1) is the ISBN cell of the first data row,
    // which Cell calls row 1.
    EXPECT_EQ(grid.data(grid.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
}

}  // namespace
