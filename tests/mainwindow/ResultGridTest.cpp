// The result grid's operations and the grid control's current row.
#include "batch/IsbnList.h"
#include "desktop/FlexGrid.h"
#include "mainwindow/ResultGrid.h"

#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Column 0 holds the bare title and column 5 the title behind "record ", so a test can tell from
// either cell which row it is reading.
Decode::ResultRow Row(const std::u16string& title) {
    return {title, u"isbn", u"", u"", u"", u"record " + title, u""};
}

TEST(ResultGrid, AppendFillsTheBlankFirstRowThenAddsRows) {
    MainWindow::ResultGrid grid;
    // The two rows are the header and one blank data row. The first Append fills that blank row,
    // so the count grows only from the second.
    EXPECT_EQ(grid.Rows(), 2);
    grid.Append(Row(u"A"));
    EXPECT_EQ(grid.Rows(), 2);
    grid.Append(Row(u"B"));
    grid.Append(Row(u"C"));
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.Cell(1, 0), u"A");
    EXPECT_EQ(grid.Cell(3, 5), u"record C");
    EXPECT_EQ(grid.DataRowCount(), 3);
}

TEST(ResultGrid, RemovingTheOnlyDataRowFailsAndEmptyingKeepsIt) {
    MainWindow::ResultGrid grid;
    grid.Append(Row(u"A"));
    EXPECT_THROW(grid.RemoveRow(1), std::logic_error);
    grid.EmptyFirstRow();
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Cell(1, 0), u"");

    // B goes into row 1, which EmptyFirstRow left blank, then C and D take rows 2 and 3. Removing
    // row 2 leaves the header, B and D.
    grid.Append(Row(u"B"));
    grid.Append(Row(u"C"));
    grid.Append(Row(u"D"));
    grid.RemoveRow(2);
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.Cell(2, 0), u"D");                  // the rows below move up
    EXPECT_THROW(grid.Cell(0, 0), std::out_of_range);  // the header is no data row
    grid.Clear();
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Cell(1, 0), u"");
}

TEST(ResultGrid, ColumnWidthsAreSharesOfTheGridWidthRoundedHalfToEven) {
    // The shares are 36, 18, 22, 13 and 8 percent, and the last two columns get no width.
    const int at10000[] = {3600, 1800, 2200, 1300, 800, 0, 0};
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(MainWindow::ResultGrid::ColumnWidthTwips(column, 10000), at10000[column]);
    }
    EXPECT_EQ(MainWindow::ResultGrid::ColumnWidthTwips(4, 8050), 644);   // 644.0
    EXPECT_EQ(MainWindow::ResultGrid::ColumnWidthTwips(4, 8025), 642);   // 642.0
    // 13 percent of 8050 is 1046.5, where rounding half up would give 1047. The 1059.5 below must
    // go up to 1060, which rules out plain truncation.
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
    // Model indexes leave the header out, so index row 0 is the row that Cell calls 1.
    EXPECT_EQ(grid.data(grid.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
}

TEST(FlexGrid, RightClickLeavesTheCurrentRowWhereTheLeftClickPutIt) {
    // Declared before the grid so that it outlives it: setModel does not take ownership of the
    // model.
    MainWindow::ResultGrid model;
    for (const char16_t* title : {u"A", u"B", u"C"})
        model.Append(Row(title));
    Desktop::FlexGrid grid(1);
    grid.setModel(&model);
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    std::vector<double> downs;
    QObject::connect(&grid, &Desktop::FlexGrid::MouseDown,
                     [&](Qt::MouseButton, Qt::KeyboardModifiers, double, double y) { downs.push_back(y); });
    int clicks = 0;
    QObject::connect(&grid, &Desktop::FlexGrid::Clicked, [&] { ++clicks; });

    // Row() counts the header as row 0, so grid row 2 is model row 1. The point is in viewport
    // coordinates, which is what the clicks on the viewport expect.
    const auto centre = [&](int row) { return grid.visualRect(model.index(row - 1, 0)).center(); };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(2));
    EXPECT_EQ(grid.Row(), 2);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, centre(3));
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(clicks, 1);
    // Both buttons report MouseDown, though only the left one raised Clicked. This is an ASSERT
    // because downs[0] is read next.
    ASSERT_EQ(downs.size(), 2u);
    // Positions are in twips inside the grid, its header included.
    EXPECT_DOUBLE_EQ(downs[0], (centre(2).y() + grid.viewport()->y()) * 15.0);
}

TEST(IsbnList, AddItemKeepsTheTextBeforeTheFirstTab) {
    Batch::IsbnList list;
    // The tab and the note behind it are dropped. The second item has no tab and must still count
    // as an entry.
    list.AddItem(u"9787536012349\tnote");
    list.AddItem(u"12345");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Entry(0), u"9787536012349");
    list.RemoveAll();
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
