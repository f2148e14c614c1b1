// The record viewer: opened by a click on a hit, placed from the mouse-down, one at a time.
#include "Decode.h"
#include "controls/FlexGrid.h"
#include "mainwindow/FroMain.h"
#include "mainwindow/MarcShow.h"
#include "support/TestRecords.h"
#include "support/WindowFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ViewerTest : public TestWindows::MainWindowFixture {
  protected:
    ViewerTest() {
        position_ = QPoint(150, 120);
        activate_ = true;
    }
    void SetUp() override {
        MainWindowFixture::SetUp();
        grid_ = Find<Controls::FlexGrid>("Grid1");
    }

    QPoint CentreOfRow(int row) const {
        return grid_->visualRect(window_->Results().index(row - 1, 0)).center();
    }

    void ClickRow(int row) { QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, CentreOfRow(row)); }

    Controls::FlexGrid* grid_ = nullptr;
};

TEST_F(ViewerTest, ClickOnAHitShowsItsRecordText) {
    AddRow(Decode::BuildResultRow(TestRecords::kWorkedExample, nullptr, Decode::RecordEncoding::Gbk));
    ClickRow(1);
    ASSERT_NE(window_->Viewer(), nullptr);
    EXPECT_TRUE(window_->Viewer()->isVisible());
    EXPECT_EQ(window_->Viewer()->Text(),
              QStringLiteral("HEA    nam0 2200073   450 \n001    012000123\n005    20120919101010.0\n"
                             "010    ■a978-7-111-12345-6■dCNY45.00\n200 1  ■a数据结构■f王明 编著"));
    EXPECT_EQ(window_->Viewer()->size(), QSize(410, 397));  // 6150 x 5955 twips
}

TEST_F(ViewerTest, ViewerStandsWhereTheMouseDownPutsIt) {
    window_->move(150, 260);  // low enough for the viewer to fit above the pointer
    QApplication::processEvents();
    AddRow(Decode::BuildResultRow(TestRecords::kWorkedExample, nullptr, Decode::RecordEncoding::Gbk));
    const QPoint at = CentreOfRow(1);
    ClickRow(1);
    const QRect frame = window_->frameGeometry();
    const double x = (at.x() + grid_->viewport()->x()) * 15.0;
    const double y = (at.y() + grid_->viewport()->y()) * 15.0;
    EXPECT_DOUBLE_EQ(window_->ShowLeft(), static_cast<float>(frame.x() * 15 + 100 + x));
    EXPECT_DOUBLE_EQ(window_->ShowTop(), 1560 + frame.y() * 15 + y + 300 - 5955);
    ASSERT_NE(window_->Viewer(), nullptr);
    EXPECT_EQ(window_->Viewer()->pos(), QPoint(static_cast<int>(std::lround(window_->ShowLeft() / 15)),
                                               static_cast<int>(std::lround(window_->ShowTop() / 15))));
}

TEST_F(ViewerTest, ViewerThatWouldLeaveTheScreenStaysOnIt) {
    window_->move(0, 0);  // the formula puts the viewer above the top of the screen
    QApplication::processEvents();
    AddRow(Decode::BuildResultRow(TestRecords::kWorkedExample, nullptr, Decode::RecordEncoding::Gbk));
    ClickRow(1);
    ASSERT_NE(window_->Viewer(), nullptr);
    ASSERT_LT(window_->ShowTop(), 0);
    const QRect room = window_->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(window_->Viewer()->geometry())) << window_->Viewer()->y();
    EXPECT_EQ(window_->Viewer()->x(), static_cast<int>(std::lround(window_->ShowLeft() / 15)));
}

TEST_F(ViewerTest, ClickOnTheBlankFirstRowOpensNothing) {
    ClickRow(1);
    EXPECT_EQ(window_->Viewer(), nullptr);
}

TEST_F(ViewerTest, SecondClickReplacesTheViewer) {
    AddRow(Decode::BuildResultRow(TestRecords::kWorkedExample, nullptr, Decode::RecordEncoding::Gbk));
    AddRow({u"第二", u"", u"", u"", u"", u"00026nam0 2200025   450 \x1E\x1D", u""});
    ClickRow(1);
    const QPointer<MainWindow::MarcShow> first = window_->Viewer();
    ASSERT_NE(first, nullptr);
    ClickRow(2);
    QApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first, nullptr);  // the first one is gone
    ASSERT_NE(window_->Viewer(), nullptr);
    EXPECT_EQ(window_->Viewer()->Text(), QStringLiteral("HEA    nam0 2200025   450 \n"));
    EXPECT_EQ(window_->findChildren<MainWindow::MarcShow*>().size(), 1);
}

TEST_F(ViewerTest, RecordThatCannotBeShownOpensAnEmptyViewer) {
    AddRow({u"坏记录", u"", u"", u"", u"", u"00024nam0 2200025   450 ", u""});
    ClickRow(1);
    ASSERT_NE(window_->Viewer(), nullptr);
    EXPECT_EQ(window_->Viewer()->Text(), QString());
}

TEST_F(ViewerTest, CloseAreaAndLostActivationCloseTheViewer) {
    AddRow(Decode::BuildResultRow(TestRecords::kWorkedExample, nullptr, Decode::RecordEncoding::Gbk));
    ClickRow(1);
    QPointer<MainWindow::MarcShow> viewer = window_->Viewer();
    ASSERT_NE(viewer, nullptr);
    auto* closeArea = viewer->findChild<QLabel*>(QStringLiteral("Label1"));
    // Only a left click on the close area closes it: not another button, not a release elsewhere.
    QTest::mouseClick(closeArea, Qt::RightButton);
    QTest::mouseClick(closeArea, Qt::MiddleButton);
    QTest::mousePress(closeArea, Qt::LeftButton);
    QTest::mouseRelease(closeArea, Qt::LeftButton, {}, QPoint(-20, 40));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    QTest::mouseClick(closeArea, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(viewer, nullptr);

    ClickRow(1);
    viewer = window_->Viewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.data()));
    window_->activateWindow();  // the cataloguer clicks the main window again
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(viewer, nullptr);

    // Esc closes it as well.
    ClickRow(1);
    viewer = window_->Viewer();
    ASSERT_NE(viewer, nullptr);
    QTest::keyClick(viewer.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(viewer, nullptr);
}

TEST_F(ViewerTest, TextStandsOnTheTextViewsWhiteInTheDesignsFont) {
    const TestWindows::RealSkin skin;
    AddRow(Decode::BuildResultRow(TestRecords::kWorkedExample, nullptr, Decode::RecordEncoding::Gbk));
    ClickRow(1);
    ASSERT_NE(window_->Viewer(), nullptr);
    auto* text = window_->Viewer()->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    ASSERT_NE(text, nullptr);
    text->ensurePolished();
    EXPECT_DOUBLE_EQ(text->font().pointSizeF(), 10.5);
    const QImage drawn = text->viewport()->grab().toImage();
    // Below the last line the view shows its background: the base colour of text views.
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() - 3),
              QApplication::palette().color(QPalette::Base));
    EXPECT_TRUE(TestWindows::DrawsColour(text->viewport(), QColor(0, 0, 255)));
}

}  // namespace

namespace {

// The record editor's keyboard way: F2 or Ctrl+E on the grid's current row, and the same keys in the
// viewer, ask for the editor on that row's hit once the viewer has gone; the blank row asks for nothing.
TEST_F(ViewerTest, F2OrCtrlEOnTheGridOrInTheViewerAsksForTheEditorOnTheHit) {
    std::vector<std::size_t> asked;
    QObject::connect(window_.get(), &MainWindow::FroMain::EditRequested, window_.get(),
                     [&asked](std::size_t index) { asked.push_back(index); });
    QTest::keyClick(grid_, Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_TRUE(asked.empty());  // the blank row
    AddRow(Decode::BuildResultRow(TestRecords::kWorkedExample, nullptr, Decode::RecordEncoding::Gbk));
    AddRow(Decode::BuildResultRow(TestRecords::kWorkedExample, nullptr, Decode::RecordEncoding::Gbk));
    grid_->setFocus();
    QTest::keyClick(grid_, Qt::Key_Down);
    QTest::keyClick(grid_, Qt::Key_F2);
    QApplication::processEvents();
    QTest::keyClick(grid_, Qt::Key_E, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(asked, (std::vector<std::size_t>{1, 1}));

    ClickRow(1);
    ASSERT_NE(window_->Viewer(), nullptr);
    const QPointer<MainWindow::MarcShow> viewer = window_->Viewer();
    QTest::keyClick(viewer->findChild<QPlainTextEdit*>(QStringLiteral("Text1")), Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_EQ(asked, (std::vector<std::size_t>{1, 1, 0}));
    EXPECT_TRUE(viewer.isNull() || !viewer->isVisible());
}

}  // namespace
