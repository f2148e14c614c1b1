// The main window's layout and its small rules: resize, the maximum-records box, the acquisition boxes,
// the footer link, clear and close.
#include "controls/FlexGrid.h"
#include "controls/WholeTextTip.h"
#include "desktop/Placement.h"
#include "mainwindow/FroMain.h"
#include "support/TestRecords.h"
#include "support/WindowFixture.h"

#include "BrevoraSettings.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

using Desktop::MessageAnswer;

using MainWindowTest = TestWindows::MainWindowFixture;

TEST_F(MainWindowTest, StartsAsDesigned) {
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Brevora "));
    // The layout's 8280 x 5670 twips are the client area, whatever frame the desktop adds.
    EXPECT_EQ(window_->size(), QSize(552, 378));
    auto* tabs = Find<QTabBar>("TabBar");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("    单一检索    "));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("    批量套录    "));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(Find<QCheckBox>("Check1")->isChecked());
    EXPECT_EQ(Find<QCheckBox>("Check1")->toolTip(), QStringLiteral("该功能仅支持ISBN作为条件检索"));
    EXPECT_FALSE(Find<QCheckBox>("Check2")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>("Option1")->isChecked());
    EXPECT_EQ(Find<QRadioButton>("Option1")->toolTip(), QStringLiteral("ISBN、ISSN、统一书号、邮发代号"));
    EXPECT_EQ(Find<QRadioButton>("Option2")->toolTip(), QStringLiteral("正题名、副题名、并列题名"));
    EXPECT_EQ(Find<QLineEdit>("Text2")->text(), QStringLiteral("10"));
    EXPECT_EQ(Find<QLineEdit>("Text2")->maxLength(), 3);
    EXPECT_EQ(Find<QPushButton>("Command1")->text(), QStringLiteral("检索(&S)"));
    EXPECT_EQ(Find<QPushButton>("Command2")->text(), QStringLiteral("清空(&C)"));
    EXPECT_EQ(Find<QPushButton>("Command4")->text(), QStringLiteral("导出(&O)"));
    EXPECT_EQ(Find<QPushButton>("Command3")->text(), QStringLiteral("关闭(&Q)"));
    EXPECT_EQ(Find<QLabel>("Label3")->text(), QString());
    EXPECT_EQ(window_->Results().RowsWithHeader(), 2);
    // The batch tab in its start state.
    EXPECT_EQ(Find<QPushButton>("CmdBat_0")->text(), QStringLiteral("加载ISBN"));
    EXPECT_FALSE(Find<QPushButton>("CmdBat_3")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("CmdBat_4")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("CmdBat_5")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("Bar1")->isHidden());
    EXPECT_TRUE(Find<QLabel>("Label4_0")->isHidden());
    EXPECT_EQ(Find<QLabel>("Label4_1")->text(), QStringLiteral("NOTFOUND:100000条"));
    EXPECT_EQ(Find<Controls::FlexGrid>("ISBNGrid1_0")->Rows(), 0);
}

TEST_F(MainWindowTest, ColumnWidthsFollowTheGridWidth) {
    // Grid width = window width - 350 twips: a window 10350 twips (690 pixels) wide makes it 10000. The
    // window's width is its client area's.
    window_->resize(690, 500);
    QApplication::processEvents();
    auto* grid = Find<Controls::FlexGrid>("Grid1");
    ASSERT_EQ(Desktop::PlaceOf(grid).width, 10000);
    const int expected[] = {3600, 1800, 2200, 1300, 800, 0, 0};
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(grid->ColumnWidthTwips(column), expected[column]) << column;
    }
    EXPECT_TRUE(grid->isColumnHidden(5));
    EXPECT_TRUE(grid->isColumnHidden(6));
    // The ISBN lists widen with the window too: each by half of what it gained (10350 - 8280 twips).
    EXPECT_EQ(Find<Controls::FlexGrid>("ISBNGrid1_0")->ColumnWidthTwips(0), 2115 + 1035 - 400);
    EXPECT_EQ(Desktop::PlaceOf(Find<QWidget>("ISBNGrid1_1")).left, 6060 + 1035);
    EXPECT_EQ(Desktop::PlaceOf(Find<QWidget>("CmdBat_0")).left, 2280 + 1035);
    // Back at the design's size, everything stands where it was designed.
    window_->resize(552, 378);
    QApplication::processEvents();
    EXPECT_EQ(Find<Controls::FlexGrid>("ISBNGrid1_0")->ColumnWidthTwips(0), 2115 - 400);
    EXPECT_EQ(Desktop::PlaceOf(Find<QWidget>("ISBNGrid1_1")).left, 6060);
    EXPECT_EQ(Desktop::PlaceOf(grid).width, 8280 - 350);
}

// A status line whose text is cut off shows the whole text as its tool tip; one that fits shows none.
TEST_F(MainWindowTest, ACutOffStatusTextShowsWholeInItsToolTip) {
    auto* status = Find<QLabel>("Label3");
    status->setText(QStringLiteral("本次命中"));
    EXPECT_FALSE(Controls::WholeTextTip::Cut(*status));
    status->setText(QString(200, QChar(u'长')));
    EXPECT_TRUE(Controls::WholeTextTip::Cut(*status));
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), status->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(status, &help);
    EXPECT_EQ(QToolTip::text(), status->text());
    EXPECT_EQ(Find<QWidget>("CatalogueBox")->accessibleName(), QStringLiteral("检索源"));
}

TEST_F(MainWindowTest, ResizeRuleLaysOutTheGridAndFooter) {
    window_->resize(600, 420);
    QApplication::processEvents();
    const int width = window_->width() * 15;  // the client area's size
    const int height = window_->height() * 15;
    const auto grid = Desktop::PlaceOf(Find<QWidget>("Grid1"));
    EXPECT_EQ(grid.width, width - 350);
    EXPECT_EQ(grid.height, height - 1095 - 1400);
    EXPECT_EQ(Desktop::PlaceOf(Find<QWidget>("Label3")).top, 1560 + grid.height + 90);
    EXPECT_EQ(Desktop::PlaceOf(Find<QWidget>("Label1")).top, 1560 + grid.height + 90);
    EXPECT_EQ(Desktop::PlaceOf(Find<QWidget>("Label1")).left, width - 2500);
    EXPECT_EQ(Desktop::PlaceOf(Find<QWidget>("Label5")).top, 1560 + grid.height + 90);
}

TEST_F(MainWindowTest, NarrowWindowPutsTheFooterLeftOfTheWindowAndStillLaysOutTheRest) {
    window_->resize(100, 420);
    QApplication::processEvents();
    const int width = window_->width() * 15;
    const int height = window_->height() * 15;
    ASSERT_LT(width, 2500);
    EXPECT_EQ(Desktop::PlaceOf(Find<QWidget>("Label1")).left, width - 2500);
    EXPECT_EQ(Desktop::PlaceOf(Find<QWidget>("Grid1")).width, width - 350);
    EXPECT_EQ(Desktop::PlaceOf(Find<QWidget>("Grid1")).height, height - 1095 - 1400);
}

TEST_F(MainWindowTest, MaximumRecordsBoxKeepsAWholeNumber) {
    auto* box = Find<QLineEdit>("Text2");
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Signs and exponents are
    // read as part of the number, and leading zeros are dropped. Text that is no number, an empty
    // box and 9e9, which is beyond a 32-bit integer, all give 10. No case is longer than three
    // characters, because the box's maximum length would cut it.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("abc"), QStringLiteral("10")},  {QStringLiteral("0"), QStringLiteral("0")},
        {QStringLiteral("-1"), QStringLiteral("-1")},   {QStringLiteral("007"), QStringLiteral("7")},
        {QStringLiteral("2.5"), QStringLiteral("2")},   {QStringLiteral("3.5"), QStringLiteral("4")},
        {QStringLiteral("1e2"), QStringLiteral("100")}, {QString(), QStringLiteral("10")},
        {QStringLiteral("-"), QStringLiteral("10")},    {QStringLiteral("9e9"), QStringLiteral("10")},
    };
    for (const auto& [typed, shown] : cases) {
        // The text is read back straight after setText, so the box has to correct itself on the
        // change and not when it loses the focus.
        box->setText(typed);
        EXPECT_EQ(box->text(), shown) << typed.toStdString();
    }
    // Typed key by key, a letter turns the box back to 10 at once.
    box->selectAll();
    // The 5 replaces the selected text and stands as a number; adding the x makes 5x, which is
    // none.
    QTest::keyClicks(box, QStringLiteral("5x"));
    EXPECT_EQ(box->text(), QStringLiteral("10"));
}

TEST_F(MainWindowTest, AcquisitionBoxesExcludeEachOther) {
    auto* accept = Find<QCheckBox>("Check1");
    auto* only = Find<QCheckBox>("Check2");
    // Check1 starts out on, so this first click has to turn Check2 on and Check1 off together.
    QTest::mouseClick(only, Qt::LeftButton);
    EXPECT_TRUE(only->isChecked());
    EXPECT_FALSE(accept->isChecked());
    // Turning a box off does not bring the other one back: both may be off, but not both on.
    QTest::mouseClick(only, Qt::LeftButton);
    EXPECT_FALSE(only->isChecked());
    EXPECT_FALSE(accept->isChecked());
    // From both off, the three clicks turn Check1 on, then hand over to Check2, then hand back, so
    // the exclusion is seen in both directions.
    QTest::mouseClick(accept, Qt::LeftButton);
    QTest::mouseClick(only, Qt::LeftButton);
    QTest::mouseClick(accept, Qt::LeftButton);
    EXPECT_TRUE(accept->isChecked());
    EXPECT_FALSE(only->isChecked());
}

TEST_F(MainWindowTest, FooterLinkOpensTheHomePageOnALeftClickOnly) {
    auto* link = Find<QLabel>("Label1");
    QTest::mouseClick(link, Qt::RightButton);
    QTest::mouseClick(link, Qt::MiddleButton);
    // Qt sends the release to the widget that took the press, so the label does get this one, at a
    // point outside itself, and has to ignore it.
    QTest::mousePress(link, Qt::LeftButton);
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-5, -5));  // let go outside the line
    EXPECT_TRUE(desktop_.shell.Opened().empty());
    QTest::mouseClick(link, Qt::LeftButton);
    // Exactly one opening also shows that none of the earlier clicks was merely delayed.
    ASSERT_EQ(desktop_.shell.Opened().size(), 1u);
    EXPECT_EQ(desktop_.shell.Opened()[0], QString::fromUtf16(Settings::kHomePageUrl));
}

TEST_F(MainWindowTest, RealSkinKeepsTheSearchBoxFontAndTheFooterTurnsBlueAndGrey) {
    const TestWindows::RealSkin skin;
    auto* query = Find<QLineEdit>("Text1");
    // Has the style applied now, so that the font read next is the one the box is shown with.
    query->ensurePolished();
    EXPECT_DOUBLE_EQ(query->font().pointSizeF(), 10.5);
    auto* footer = Find<QLabel>("Label1");
    const QColor grey(128, 128, 128);
    const QColor blue(0, 0, 255);
    // The colours are looked for in what the label draws. Each step checks that the new colour is
    // there, and after a move also that the old one has gone.
    EXPECT_TRUE(TestWindows::DrawsColour(footer, grey));
    TestWindows::MovePointerOver(footer);
    EXPECT_TRUE(TestWindows::DrawsColour(footer, blue));
    EXPECT_FALSE(TestWindows::DrawsColour(footer, grey));
    // The footer turns grey again only once the pointer is over something else.
    TestWindows::MovePointerOver(Find<QWidget>("SSTab1"));
    EXPECT_TRUE(TestWindows::DrawsColour(footer, grey));
    EXPECT_FALSE(TestWindows::DrawsColour(footer, blue));
}

TEST_F(MainWindowTest, ClearOnTheBlankRowStillAsksAndLeavesTheGridAsItWas) {
    desktop_.messages.SetNextAnswer(MessageAnswer::No);
    QTest::mouseClick(Find<QPushButton>("Command2"), Qt::LeftButton);
    ASSERT_EQ(desktop_.messages.Shown().size(), 1u);
    const auto& question = desktop_.messages.Shown()[0];
    EXPECT_EQ(question.caption, QStringLiteral("操作提示"));
    EXPECT_EQ(question.text, QStringLiteral("您确定清空已检索到的数据吗？（Y/N）"));
    EXPECT_EQ(question.buttons, Desktop::MessageButtons::YesNo);
    EXPECT_EQ(question.defaultButton, MessageAnswer::Yes);

    AddRow({u"题名", u"", u"", u"", u"", u"rec", u""});
    window_->findChild<QLabel*>(QStringLiteral("Label3"))
        ->setText(QStringLiteral("本次命中:1条  列表内共1条"));
    QTest::mouseClick(Find<QPushButton>("Command2"), Qt::LeftButton);  // the default answer: Yes
    EXPECT_EQ(window_->Results().RowsWithHeader(), 2);
    EXPECT_EQ(window_->Results().Cell(1, 0), u"");
    EXPECT_EQ(Find<QLabel>("Label3")->text(), QString());
}

TEST_F(MainWindowTest, CloseAsksAndYesClosesEveryWindowAndEndsTheProgram) {
    desktop_.messages.SetNextAnswer(MessageAnswer::No);
    QTest::mouseClick(Find<QPushButton>("Command3"), Qt::LeftButton);
    // After No the window stays open, which the second half of the test depends on.
    EXPECT_TRUE(window_->isVisible());
    ASSERT_EQ(desktop_.messages.Shown().size(), 1u);
    const auto& question = desktop_.messages.Shown()[0];
    EXPECT_EQ(question.text, QStringLiteral("确定退出Brevora吗？（Y/N）"));
    EXPECT_EQ(question.caption, QStringLiteral("操作提示"));
    EXPECT_EQ(question.icon, Desktop::MessageIcon::Information);
    EXPECT_EQ(question.buttons, Desktop::MessageButtons::YesNo);
    EXPECT_EQ(question.defaultButton, MessageAnswer::Yes);

    // Another window of the program (the hidden login dialog stands for it here) closes too, and the
    // program's event loop ends; a loop that does not end gives up after five seconds with 1.
    QWidget other;
    // A window without a parent, so closing the main window does not take it along by ownership.
    other.show();
    desktop_.messages.SetNextAnswer(MessageAnswer::Yes);
    // The close is queued so that it happens inside exec(). Asking an event loop to end has no
    // effect on one that starts later, so a direct call here would leave exec() running until the
    // timer gives up.
    QTimer::singleShot(0, window_.get(), [this] { window_->close(); });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &giveUp, [] { QCoreApplication::exit(1); });
    giveUp.start(5000);
    // 0 means that closing ended the loop, and 1 that the five seconds ran out.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_FALSE(other.isVisible());
}

TEST_F(MainWindowTest, CloseWhileABatchRunsIsRefused) {
    // A run of many entries started on the batch tab (the session names no service: a tick that fires
    // meanwhile only lists its entry as not found).
    const TestRecords::ScratchDir dir;
    // The loop below writes 1000 different lines of 13 digits, from 9787111010000 to
    // 9787111010999, so the run cannot reach its end while the test is looking at it.
    std::string list;
    for (int i = 0; i < 1000; ++i)
        list += "97871110" + std::to_string(10000 + i) + "\r\n";
    // The file name has to be waiting before CmdBat_0 is clicked, because the click asks for it.
    desktop_.files.SetNextFileName(QString::fromStdString(dir.Write("isbn.txt", list).string()));
    QTest::mouseClick(Find<QPushButton>("CmdBat_0"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>("CmdBat_3"), Qt::LeftButton);
    ASSERT_TRUE(window_->BatchRunning());
    // Drops whatever loading and starting have shown, so that the refusal is the first message in
    // the list.
    desktop_.messages.Forget();
    window_->close();
    EXPECT_TRUE(window_->isVisible());
    ASSERT_EQ(desktop_.messages.Shown().size(), 1u);
    const auto& refusal = desktop_.messages.Shown()[0];
    EXPECT_EQ(refusal.caption, QStringLiteral("错误提示"));
    EXPECT_EQ(refusal.text, QStringLiteral("对不起,您正在套录数据,请先停止后再重试退出程序!"));
    EXPECT_EQ(refusal.icon, Desktop::MessageIcon::Critical);
    QTest::mouseClick(Find<QPushButton>("CmdBat_4"), Qt::LeftButton);  // a paused batch: closing asks
    ASSERT_FALSE(window_->BatchRunning());
    desktop_.messages.SetNextAnswer(MessageAnswer::No);
    window_->close();
    // The refusal is still in the list, so the new question is the last entry.
    EXPECT_EQ(desktop_.messages.Shown().back().text, QStringLiteral("确定退出Brevora吗？（Y/N）"));
}

TEST_F(MainWindowTest, SearchBoxSelectsItsTextOnFocus) {
    auto* query = Find<QLineEdit>("Text1");
    query->setText(QStringLiteral("9787536012349"));
    // Puts the focus elsewhere first, because a box that already has it would get no focus event
    // from setFocus.
    Find<QLineEdit>("Text2")->setFocus();
    query->setFocus();
    // Lets queued events run, so that the selection is read as it finally stands.
    QApplication::processEvents();
    EXPECT_EQ(query->selectedText(), QStringLiteral("9787536012349"));
}

}  // namespace
