// The batch tab's ISBN list table.
#include "mainwindow/IsbnList.h"

#include <gtest/gtest.h>

namespace {

TEST(IsbnList, AddItemKeepsTheTextBeforeTheFirstTab) {
    MainWindow::IsbnList list;
    list.AddItem(u"9787536012349\tnote");
    list.AddItem(u"12345");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Entry(0), u"9787536012349");
    list.RemoveAll();
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
