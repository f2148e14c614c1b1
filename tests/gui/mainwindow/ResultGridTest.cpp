// The result grid as a view of the hit list: its rows follow every change of the list, with the one
// empty data row of an empty list, and the signals a view of a table model needs.
#include "mainwindow/ResultGrid.h"
#include "support/TestRecords.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

Hits::Hit HitTitled(const std::u16string& title) {
    return TestRecords::HitOfRow({title, u"isbn", u"", u"", u"", u"record " + title, u""});
}

TEST(ResultGrid, TheFirstHitFillsTheEmptyRowAndLaterOnesAddRows) {
    Hits::HitList hits;
    MainWindow::ResultGrid grid(hits);
    QSignalSpy inserted(&grid, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
    EXPECT_EQ(grid.RowsWithHeader(), 2);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.HitAt(1), nullptr);  // the empty row
    hits.Add(HitTitled(u"A"));
    EXPECT_EQ(grid.RowsWithHeader(), 2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    hits.Add(HitTitled(u"B"));
    hits.Add(HitTitled(u"C"));
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.RowsWithHeader(), 4);
    EXPECT_EQ(grid.Cell(1, 0), u"A");
    EXPECT_EQ(grid.Cell(3, 5), u"record C");
    EXPECT_EQ(grid.Cell(3, 6), u"");
    EXPECT_EQ(grid.DataRowCount(), 3);
    EXPECT_EQ(grid.data(grid.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("B"));
}

TEST(ResultGrid, RemovingTheLastHitLeavesTheEmptyRowAndRowsBelowMoveUp) {
    Hits::HitList hits;
    MainWindow::ResultGrid grid(hits);
    hits.Add(HitTitled(u"A"));
    hits.Remove(0);
    EXPECT_EQ(grid.RowsWithHeader(), 2);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.Cell(1, 0), u"");

    for (const char16_t* title : {u"B", u"C", u"D"})
        hits.Add(HitTitled(title));
    QSignalSpy removed(&grid, &QAbstractItemModel::rowsRemoved);
    hits.Remove(1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(grid.RowsWithHeader(), 3);
    EXPECT_EQ(grid.Cell(2, 0), u"D");                  // the rows below move up
    EXPECT_THROW(grid.Cell(0, 0), std::out_of_range);  // the header is no data row
    EXPECT_THROW(grid.Cell(3, 0), std::out_of_range);
    hits.Clear();
    EXPECT_EQ(grid.RowsWithHeader(), 2);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.Cell(1, 0), u"");
}

TEST(ResultGrid, AnEditedHitShowsItsNewCellsAndARowOfACatalogueNamesItInItsToolTips) {
    Hits::HitList hits;
    MainWindow::ResultGrid grid(hits);
    hits.Add(TestRecords::HitOfRow({u"旧题名", u"", u"", u"", u"", u"x", u""}, Decode::RecordEncoding::Gbk,
                                   u"联合目录"));
    EXPECT_EQ(grid.data(grid.index(0, 0), Qt::ToolTipRole).toString(), QStringLiteral("旧题名\n来源：联合目录"));
    EXPECT_FALSE(grid.data(grid.index(0, 1), Qt::ToolTipRole).isValid());  // an empty cell has none
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
    hits.Replace(0, TestRecords::kWorkedExample, Decode::RecordEncoding::Gbk);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(grid.Cell(1, 5), TestRecords::kWorkedExample);
    EXPECT_EQ(grid.Cell(1, 0), Decode::BuildResultRow(TestRecords::kWorkedExample, nullptr, Decode::RecordEncoding::Gbk)[0]);
    EXPECT_EQ(grid.Source(1), u"联合目录");
    EXPECT_TRUE(hits.At(0).edited);
}

TEST(ResultGrid, HeldRowsAreAnnouncedTogetherAndAllOfThemWhenReleased) {
    Hits::HitList hits;
    MainWindow::ResultGrid grid(hits);
    QSignalSpy inserted(&grid, &QAbstractItemModel::rowsInserted);
    grid.HoldRows();
    for (int i = 0; i < 50; ++i)
        hits.Add(HitTitled(u"题" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26))));
    // The list has them all at once; the grid is told of them in far fewer steps than rows.
    EXPECT_EQ(grid.DataRowCount(), 50);
    EXPECT_EQ(grid.Cell(50, 0), u"题X");
    EXPECT_LT(inserted.count(), 5);
    hits.Remove(49);  // a change while rows are held: the grid catches up first, then follows it
    EXPECT_EQ(grid.rowCount(), 49);
    grid.ReleaseRows();
    EXPECT_EQ(grid.rowCount(), 49);
    hits.Add(HitTitled(u"后"));
    EXPECT_EQ(grid.rowCount(), 50);  // released: each hit as it comes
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
    Hits::HitList hits;
    MainWindow::ResultGrid grid(hits);
    const char16_t* headers[] = {u"题名", u"ISBN/ISSN", u"作者", u"出版时间", u"价格", u"Marc", u"marctm"};
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(grid.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QString::fromUtf16(headers[column]));
    }
    EXPECT_EQ(grid.data(grid.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
}

}  // namespace
