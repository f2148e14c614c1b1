// Single searches from the main window against the stand-in record service.
#include "Decode.h"
#include "Launcher.h"
#include "mainwindow/FroMain.h"
#include "mainwindow/ResultPane.h"
#include "service/Session.h"
#include "support/Loopback.h"
#include "support/ScriptedDesktop.h"
#include "support/TestRecords.h"
#include "support/WindowFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Desktop::MessageIcon;

using TestLoopback::Text;

// What a search whose exchange failed says.
const QString kFailed = QStringLiteral("对不起,无法连接检索服务器或服务器没有应答,请稍后重试!");

class SingleSearchTest : public TestWindows::MainWindowFixture {
  protected:
    void LogInTo(const RecordService::Launcher& service) {
        session_.SetServiceBaseUrl(Text(service.Url()));
        session_.SetCredentials(u"demo", u"demo");
    }

    void SetUp() override {
        if (!service_)
            service_ = std::make_unique<RecordService::Launcher>();
        LogInTo(*service_);
        MainWindowFixture::SetUp();
        query_ = Find<QLineEdit>("Text1");
        limit_ = Find<QLineEdit>("Text2");
        search_ = Find<QPushButton>("Command1");
        status_ = Find<QLabel>("Label3");
        ASSERT_TRUE(query_ && limit_ && search_ && status_);
    }

    void SearchFor(const QString& value, const char* kind = "Option1") {
        window_->findChild<QRadioButton*>(QString::fromLatin1(kind))->setChecked(true);
        query_->setText(value);
        QTest::mouseClick(search_, Qt::LeftButton);
    }

    std::vector<std::u16string> Titles() const {
        std::vector<std::u16string> titles;
        for (int row = 1; row < window_->Results().RowsWithHeader(); ++row)
            titles.push_back(window_->Results().Cell(row, 0));
        return titles;
    }

    static std::string Log() { return service_->Log(); }

    static std::unique_ptr<RecordService::Launcher> service_;
    QLineEdit* query_ = nullptr;
    QLineEdit* limit_ = nullptr;
    QPushButton* search_ = nullptr;
    QLabel* status_ = nullptr;
};

std::unique_ptr<RecordService::Launcher> SingleSearchTest::service_;

TEST_F(SingleSearchTest, HitsAccumulateAndTheStatusLineCountsThem) {
    limit_->setText(QStringLiteral("3"));
    SearchFor(QStringLiteral("学"), "Option2");
    EXPECT_EQ(window_->Results().RowsWithHeader(), 4);  // the empty first row was filled, two appended
    EXPECT_EQ(status_->text(), QStringLiteral("本次命中:3条  列表内共3条"));
    EXPECT_TRUE(desktop_.messages.Shown().empty());

    limit_->setText(QStringLiteral("10"));
    SearchFor(QStringLiteral("数学分析"), "Option2");
    EXPECT_EQ(status_->text(), QStringLiteral("本次命中:2条  列表内共5条"));
    EXPECT_EQ(Titles().back(), u"数学分析:级数与积分(下册)");
    // Every row keeps its record in the hidden column, and the spare column is empty.
    const auto& row = window_->Results().RowAt(5);
    EXPECT_EQ(Decode::BuildResultRow(row[Decode::kRecordColumn], nullptr, Decode::RecordEncoding::Gbk)[Decode::kTitleColumn],
              row[Decode::kTitleColumn]);
    EXPECT_EQ(row[Decode::kSpareColumn], u"");
    EXPECT_TRUE(query_->hasFocus());
}

// After a search the grid shows its last row, however few rows it has room for.
TEST_F(SingleSearchTest, TheGridShowsTheLastRowAfterASearch) {
    window_->resize(552, 260);  // room for a few rows
    QApplication::processEvents();
    limit_->setText(QStringLiteral("10"));
    SearchFor(QStringLiteral("学"), "Option2");
    auto* grid = window_->findChild<QAbstractItemView*>(QStringLiteral("Grid1"));
    const int rows = window_->Results().DataRowCount();
    ASSERT_GT(rows, 3);
    const QRect last = grid->visualRect(grid->model()->index(rows - 1, 0));
    EXPECT_TRUE(grid->viewport()->rect().intersects(last)) << last.y() << " in " << grid->viewport()->height();
}

TEST_F(SingleSearchTest, SpacesOnlySendNothingAndShowNothing) {
    const std::string before = Log();
    SearchFor(QStringLiteral("   "));
    EXPECT_EQ(Log(), before);
    EXPECT_TRUE(desktop_.messages.Shown().empty());
}

TEST_F(SingleSearchTest, EnterInTheSearchBoxSearchesLikeTheButton) {
    query_->setFocus();
    query_->setText(QStringLiteral("7-5360-1234-X"));
    QTest::keyClick(query_, Qt::Key_Return);
    EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"岭南童谣选"}));
    EXPECT_EQ(status_->text(), QStringLiteral("本次命中:1条  列表内共1条"));
}

struct MessageCase {
    const char* name;
    QString value;
    QString message;
};

TEST_F(SingleSearchTest, StatusWordsAndEmptyAnswersShowTheirMessages) {
    const MessageCase cases[] = {
        {"NothingFound", QStringLiteral("9780000000002"), QStringLiteral("对不起,未命中任何数据!")},
        {"DatabaseError", QStringLiteral("err0"), QStringLiteral("对不起,数据库连接错误!")},
        {"UserOrBalance", QStringLiteral("err1"), QStringLiteral("对不起,用户名错误或余额不足!")},
        {"PasswordOrBalance", QStringLiteral("err2"), QStringLiteral("对不起,密码错误或余额不足!")},
        // A failed exchange says so: it is not an answer that nothing was found.
        {"ServerError500", QStringLiteral("status500"), kFailed},
        {"CutOffAnswer", QStringLiteral("cut"), kFailed},
    };
    for (const MessageCase& c : cases) {
        desktop_.messages.Forget();
        SearchFor(c.value);
        ASSERT_EQ(desktop_.messages.Shown().size(), 1u) << c.name;
        EXPECT_EQ(desktop_.messages.Shown()[0].caption, QStringLiteral("温馨提示")) << c.name;
        EXPECT_EQ(desktop_.messages.Shown()[0].text, c.message) << c.name;
        EXPECT_EQ(desktop_.messages.Shown()[0].icon, MessageIcon::Information) << c.name;
        EXPECT_EQ(window_->Results().RowsWithHeader(), 2) << c.name;
        EXPECT_EQ(status_->text(), QString()) << c.name;
    }
    // An unrecognised body shows nothing and adds nothing.
    desktop_.messages.Forget();
    SearchFor(QStringLiteral("garbage"));
    EXPECT_TRUE(desktop_.messages.Shown().empty());
    EXPECT_EQ(window_->Results().RowsWithHeader(), 2);
}

TEST_F(SingleSearchTest, UnreachableServiceSaysTheSearchFailedNotThatNothingWasFound) {
    AddRow({u"题名", u"", u"", u"", u"", u"rec", u""});
    status_->setText(QStringLiteral("本次命中:1条  列表内共1条"));
    session_.SetServiceBaseUrl(u"http://127.0.0.1:1/app/");
    SearchFor(QStringLiteral("7-5360-1234-X"));
    ASSERT_EQ(desktop_.messages.Shown().size(), 1u);
    EXPECT_EQ(desktop_.messages.Shown()[0].text, kFailed);
    EXPECT_EQ(desktop_.messages.Shown()[0].caption, QStringLiteral("温馨提示"));
    EXPECT_EQ(desktop_.messages.Shown()[0].icon, MessageIcon::Information);
    EXPECT_EQ(window_->Results().RowsWithHeader(), 2);  // the grid and the status line keep what they held
    EXPECT_EQ(status_->text(), QStringLiteral("本次命中:1条  列表内共1条"));
    EXPECT_TRUE(query_->hasFocus());
}

TEST_F(SingleSearchTest, ValueIsTrimmedAndEncodedOnceAndTheLimitSentAsItIs) {
    SearchFor(QStringLiteral("  ISBN 7-5347  "));
    EXPECT_NE(Log().find("&caifang=1&key=isbn&value=ISBN%207-5347&size=10&rnd="), std::string::npos);
    limit_->setText(QStringLiteral("0"));
    SearchFor(QStringLiteral("数学"), "Option2");
    EXPECT_NE(Log().find("&key=ztming&value=%E6%95%B0%E5%AD%A6&size=0&rnd="), std::string::npos);
    limit_->setText(QStringLiteral("-1"));
    SearchFor(QStringLiteral("丛书"), "Option3");
    EXPECT_NE(Log().find("&key=SeriesName&value=%E4%B8%9B%E4%B9%A6&size=-1&rnd="), std::string::npos);
}

TEST_F(SingleSearchTest, AcquisitionBoxesChooseTheCaifangPart) {
    window_->findChild<QWidget*>(QStringLiteral("Check1"))->setProperty("checked", false);
    SearchFor(QStringLiteral("9787111777779"));
    EXPECT_NE(Log().find("pwd=***&key=isbn&value=9787111777779"), std::string::npos);  // no caifang part
    window_->findChild<QWidget*>(QStringLiteral("Check2"))->setProperty("checked", true);
    desktop_.messages.Forget();
    SearchFor(QStringLiteral("9787111777779"));
    EXPECT_NE(Log().find("pwd=***&caifang=2&key=isbn&value=9787111777779"), std::string::npos);
    EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"人工智能导论"}));
}

class SingleSearchFilesTest : public SingleSearchTest {
  protected:
    // A service answering from the given records only.
    void ServeOnly(const std::string& bytes) {
        const TestRecords::ScratchDir dir;  // the service has read the file once it listens
        files_ = std::make_unique<RecordService::Launcher>(
            std::vector<std::string>{dir.Write("records.iso", bytes).string()});
        LogInTo(*files_);
    }
    std::unique_ptr<RecordService::Launcher> files_;
};

TEST_F(SingleSearchFilesTest, RecordsWithoutTitleAddNoRowsAndLeaveTheStatusLine) {
    const std::string untitled =
        Decode::TextToGbk(Decode::ComposeRecord(u"00000nam0 2200000   450 ", {{u"010",
                                                                               u"  \x1F"
                                                                               u"a978-7-111-00001-6"},
                                                                              {u"210",
                                                                               u"  \x1F"
                                                                               u"d2020"}}, Decode::RecordEncoding::Gbk));
    ServeOnly(untitled + untitled);
    status_->setText(QStringLiteral("本次命中:1条  列表内共1条"));
    SearchFor(QStringLiteral("repeat"));
    EXPECT_EQ(window_->Results().RowsWithHeader(), 2);
    EXPECT_EQ(window_->Results().Cell(1, 0), u"");
    EXPECT_EQ(status_->text(), QStringLiteral("本次命中:1条  列表内共1条"));
    EXPECT_TRUE(desktop_.messages.Shown().empty());
}

TEST_F(SingleSearchFilesTest, DamagedRecordsGiveNoRowAndTheOthersStillDo) {
    const std::string damaged = TestRecords::ReadFileBytes(TestRecords::FixturePath("damaged.iso"));
    const std::string good = Decode::TextToGbk(TestRecords::kWorkedExample);
    ServeOnly(good + damaged + good);
    limit_->setText(QString::number(Decode::SplitRecordFile(good + damaged + good).size()));
    SearchFor(QStringLiteral("repeat"));
    EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"数据结构", u"数据结构"}));
    EXPECT_EQ(status_->text(), QStringLiteral("本次命中:2条  列表内共2条"));
}

TEST_F(SingleSearchTest, ClearAndCloseWaitWhileASearchIsUnderWay) {
    // While the answer is awaited, timers still fire: one of them tries to clear and to close.
    bool triedDuringSearch = false;
    QTimer::singleShot(0, window_.get(), [&] {
        triedDuringSearch = window_->Pane().Busy();
        window_->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        window_->close();
    });
    limit_->setText(QStringLiteral("399"));
    SearchFor(QStringLiteral("repeat"));
    EXPECT_TRUE(triedDuringSearch);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(desktop_.messages.Shown().empty());  // neither the clear nor the exit question
    EXPECT_EQ(window_->Results().RowsWithHeader(), 400);
    EXPECT_EQ(status_->text(), QStringLiteral("本次命中:399条  列表内共399条"));
}

TEST(SingleSearchStallTest, StalledServiceKeepsTheWindowAliveAndEndsAtTheTimeOut) {
    const RecordService::Launcher stalling({"--stall-ms", "15000"});
    Service::Session session;
    session.SetServiceBaseUrl(Text(stalling.Url()));
    session.SetCredentials(u"demo", u"demo");
    TestDesktop::ScriptedDesktop desktop;
    MainWindow::FroMain window(session);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        window.repaint();  // painting goes on while the answer is awaited
    });
    ticker.start(200);
    window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("stall"));
    const auto start = std::chrono::steady_clock::now();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_GE(took, std::chrono::milliseconds(10000));  // the receive limit of a search
    EXPECT_LT(took, std::chrono::milliseconds(13000));
    EXPECT_GT(ticks, 20);
    ASSERT_EQ(desktop.messages.Shown().size(), 1u);
    EXPECT_EQ(desktop.messages.Shown()[0].text, kFailed);
    window.hide();
}

}  // namespace
