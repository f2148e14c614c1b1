// The grid control: its current row and the positions its mouse-downs report.
#include "controls/FlexGrid.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FlexGrid, RightClickMakesTheRowUnderThePointerCurrentWithoutAClick) {
    QStandardItemModel model;
    for (const char* title : {"A", "B", "C"})
        model.appendRow(new QStandardItem(QString::fromLatin1(title)));
    Controls::FlexGrid grid(1);
    grid.setModel(&model);
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    std::vector<double> downs;
    QObject::connect(&grid, &Controls::FlexGrid::MouseDown,
                     [&](Qt::MouseButton, Qt::KeyboardModifiers, double, double y) { downs.push_back(y); });
    int clicks = 0;
    QObject::connect(&grid, &Controls::FlexGrid::Clicked, [&] { ++clicks; });

    const auto centre = [&](int row) { return grid.visualRect(model.index(row - 1, 0)).center(); };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(2));
    EXPECT_EQ(grid.Row(), 2);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, centre(3));
    EXPECT_EQ(grid.Row(), 3);  // the menu it opens acts on the row under the pointer
    EXPECT_EQ(clicks, 1);      // no click: the viewer does not open
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, QPoint(5, grid.viewport()->height() - 3));
    EXPECT_EQ(grid.Row(), 3);  // below the rows: the current row stays
    ASSERT_EQ(downs.size(), 3u);
    // Positions are in twips inside the grid, its header included.
    EXPECT_DOUBLE_EQ(downs[0], (centre(2).y() + grid.viewport()->y()) * 15.0);
}

TEST(FlexGrid, ScrolledToTheLastRowShowsItAndTheTopRowWhole) {
    QStandardItemModel model;
    for (int i = 0; i < 60; ++i)
        model.appendRow(new QStandardItem(QString::number(i)));
    Controls::FlexGrid grid(1);
    grid.setModel(&model);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    for (const int height : {233, 250, 271}) {  // heights that hold no whole number of rows
        grid.resize(300, height);
        QApplication::processEvents();
        grid.SetTopRow(grid.Rows() - 1);
        QApplication::processEvents();
        EXPECT_EQ(grid.rowViewportPosition(grid.rowAt(0)), 0) << height;  // the top row is not cut
        const QRect last = grid.visualRect(model.index(59, 0));
        EXPECT_TRUE(grid.viewport()->rect().contains(last)) << height;  // the last row is whole
    }
}

}  // namespace
