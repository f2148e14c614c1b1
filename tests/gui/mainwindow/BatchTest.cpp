// The batch tab driven through its real controls against the stand-in record service: loading a list,
// a run that finishes, a run stopped by an error word, a service that does not answer, the not-found
// export and the list copy.
#include "Launcher.h"
#include "mainwindow/BatchTexts.h"
#include "mainwindow/BatchTab.h"
#include "mainwindow/FroMain.h"
#include "mainwindow/ResultPane.h"
#include "support/Loopback.h"
#include "support/TestRecords.h"
#include "support/WindowFixture.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <memory>
#include <string>

namespace {

using Desktop::MessageAnswer;
using TestLoopback::Text;

// An ISBN the stand-in service answers with "err1".
constexpr char kErrorIsbn[] = "9787111000035";

// ISBNs the stand-in service answers with other switch words.
const std::vector<std::pair<std::string, std::string>> kAnswers = {
    {"9787111000011", "err0"},    {"9787111000028", "err2"}, {"9787111000042", "status500"},
    {"9787111000059", "garbage"}, {"9787111000066", "cut"},  {"9787111000073", "stall"},
};

// How long the "stall" answer keeps the connection silent: past the batch's receive limit.
constexpr char kStallMs[] = "12000";

class BatchTest : public TestWindows::MainWindowFixture {
  protected:
    static void SetUpTestSuite() {
        std::vector<std::string> arguments = {"--stall-ms", kStallMs, "--answer",
                                              std::string(kErrorIsbn) + "=err1"};
        for (const auto& [isbn, word] : kAnswers) {
            arguments.push_back("--answer");
            arguments.push_back(isbn + "=" + word);
        }
        service_ = std::make_unique<RecordService::Launcher>(arguments);
    }
    static void TearDownTestSuite() { service_.reset(); }

    void SetUp() override {
        session_.SetServiceBaseUrl(Text(service_->Url()));
        session_.SetCredentials(u"demo", u"demo");
        MainWindowFixture::SetUp();
    }

    // Loads the lines through the open dialog; `dedupe` answers the question.
    void Load(const std::string& lines, bool dedupe = true) {
        desktop_.files.SetNextFileName(QString::fromStdString(dir_.Write("isbn.txt", lines).string()));
        desktop_.messages.SetNextAnswer(dedupe ? MessageAnswer::Yes : MessageAnswer::No);
        QTest::mouseClick(Button(0), Qt::LeftButton);
    }

    // Starts the run and lets the timer tick until it has ended.
    void RunToTheEnd() {
        QTest::mouseClick(Button(3), Qt::LeftButton);
        ASSERT_TRUE(window_->BatchRunning());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->BatchRunning(); }, 20000));
    }


    static std::unique_ptr<RecordService::Launcher> service_;
    TestRecords::ScratchDir dir_;
};

std::unique_ptr<RecordService::Launcher> BatchTest::service_;

TEST_F(BatchTest, LoadTrimsDropsShortLinesAndEnablesStart) {
    EXPECT_FALSE(Button(3)->isEnabled());
    Load("  978-7-111-07919-4  \r\n1234\r\n7-111-07919-X\r\n\r\n978-7-302-15838-7\n", true);
    EXPECT_EQ(Entries(0), (std::vector<QString>{QStringLiteral("978-7-111-07919-4"),
                                                QStringLiteral("978-7-302-15838-7")}));
    ASSERT_FALSE(desktop_.messages.Shown().empty());
    const auto& question = desktop_.messages.Shown().front();
    EXPECT_EQ(question.caption, QStringLiteral("操作询问"));
    EXPECT_EQ(question.text, QStringLiteral("本次导入的ISBN号是否去掉重复ISBN号(需要较多时间)？（Y/N）"));
    EXPECT_EQ(Shown("Label4_0"), QStringLiteral("ISBN:2条！"));
    EXPECT_EQ(Find<QWidget>("ISBNGrid1_0")->toolTip(), QStringLiteral("载入的有效ISBN数约2条！"));
    EXPECT_EQ(Button(0)->text(), QStringLiteral("重载ISBN"));
    EXPECT_TRUE(Button(3)->isEnabled());
    ASSERT_EQ(desktop_.files.Shown().size(), 1u);
    EXPECT_EQ(desktop_.files.Shown()[0].title, QStringLiteral("打开ISBN文件"));
    EXPECT_EQ(desktop_.files.Shown()[0].filter, QStringLiteral("(*.txt)|*.txt|All Files|*.*"));

    // The dialog cancelled: the list and its labels stay, start is disabled until the next load.
    desktop_.files.SetNextFileName(QString());
    QTest::mouseClick(Button(0), Qt::LeftButton);
    EXPECT_EQ(Entries(0).size(), 2u);
    EXPECT_EQ(Shown("Label4_0"), QStringLiteral("ISBN:2条！"));
    EXPECT_FALSE(Button(3)->isEnabled());

    // A file of short lines only: the message, and start disabled again.
    desktop_.messages.Forget();
    Load("1\r\n22\r\n", true);
    EXPECT_TRUE(Entries(0).empty());
    EXPECT_EQ(desktop_.messages.Shown().back().text, QStringLiteral("没有任何ISBN数据"));
    EXPECT_EQ(Shown("Label4_0"), QStringLiteral("正在加载ISBN..."));
    EXPECT_FALSE(Button(3)->isEnabled());
}

TEST_F(BatchTest, AFileThatIsNoListIsRefusedAndTheListLoadedStays) {
    Load("978-7-111-07919-4\r\n978-7-302-15838-7\r\n");
    static constexpr char kProgram[] = "\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3E\0";
    const std::filesystem::path pipe = dir_ / "pipe.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);  // no writer: reading it would wait for ever
    const struct {
        const char* name;
        std::string path;
        QString says;
    } cases[] = {
        {"NamedPipe", pipe.string(), QStringLiteral("所选的不是普通文件")},
        {"Device", "/dev/zero", QStringLiteral("所选的不是普通文件")},
        {"Program", dir_.Write("program.txt", std::string(kProgram, sizeof kProgram - 1)).string(),
         QStringLiteral("所选文件不是文本文件")},
    };
    for (const auto& c : cases) {
        desktop_.messages.Forget();
        desktop_.files.SetNextFileName(QString::fromStdString(c.path));
        QTest::mouseClick(Button(0), Qt::LeftButton);
        // Refused before anything is asked about it: the refusal is the one box.
        ASSERT_EQ(desktop_.messages.Shown().size(), 1u) << c.name;
        EXPECT_EQ(desktop_.messages.Shown().back().caption, QStringLiteral("错误提示")) << c.name;
        EXPECT_TRUE(desktop_.messages.Shown().back().text.startsWith(c.says)) << c.name;
        EXPECT_EQ(Entries(0).size(), 2u) << c.name;
        EXPECT_EQ(Shown("Label4_0"), QStringLiteral("ISBN:2条！")) << c.name;
        EXPECT_TRUE(Button(3)->isEnabled()) << c.name;
    }
}

// Lines that hold no ISBN are counted and offered to be left out (a wrong check digit, a word, a
// spreadsheet's header); the list the file replaces is emptied before the questions.
TEST_F(BatchTest, LinesThatAreNoIsbnAreToldAndLeftOutWhenTheCataloguerSaysSo) {
    Load("978-7-111-07919-4\r\n");
    std::vector<std::size_t> shownDuringQuestions;
    desktop_.messages.WhileShown([this, &shownDuringQuestions](const Desktop::MessageRequest&) {
        shownDuringQuestions.push_back(Entries(0).size());
    });
    desktop_.messages.Forget();
    desktop_.files.SetNextFileName(QString::fromStdString(
        dir_.Write("isbn.txt", "ISBN\r\n7-111-07919-X\r\n978-7-302-15838-7\r\nhello world\r\n7-111-07919-1\r\n").string()));
    desktop_.messages.SetNextAnswer(MessageAnswer::No);   // no de-duplication
    desktop_.messages.SetNextAnswer(MessageAnswer::Yes);  // leave them out
    QTest::mouseClick(Button(0), Qt::LeftButton);
    desktop_.messages.WhileShown(nullptr);
    ASSERT_EQ(desktop_.messages.Shown().size(), 2u);
    const auto& question = desktop_.messages.Shown()[1];
    EXPECT_EQ(question.text, QStringLiteral("列表中有2行不是有效的ISBN（不是ISBN，或校验位不对），例如：“7-111-07919-X”、“hello world”。\n"
                                            "是否去掉这些行？（Y/N）"));
    EXPECT_EQ(question.defaultButton, MessageAnswer::No);
    EXPECT_EQ(shownDuringQuestions, (std::vector<std::size_t>{0, 0}));
    EXPECT_EQ(Entries(0), (std::vector<QString>{QStringLiteral("978-7-302-15838-7"), QStringLiteral("7-111-07919-1")}));
}

TEST_F(BatchTest, RunOfHitsAndAMissFinishesWithItsMessage) {
    Load("978-7-111-07919-4\r\n9780000000002\r\n978-7-302-15838-7\r\n");
    desktop_.messages.Forget();
    RunToTheEnd();
    EXPECT_EQ(window_->Results().DataRowCount(), 2);
    EXPECT_EQ(Entries(1), (std::vector<QString>{QStringLiteral("9780000000002")}));
    ASSERT_EQ(desktop_.messages.Shown().size(), 1u);
    // The described text, then what the run came to.
    EXPECT_EQ(desktop_.messages.Shown()[0].text,
              QStringLiteral("恭喜,套录完毕!\n命中2条，未命中1条，本馆已有0条，未能检索0条。"));
    EXPECT_EQ(desktop_.messages.Shown()[0].caption, QStringLiteral("温馨提示"));
    EXPECT_EQ(Shown("Label5"), QStringLiteral("批处理信息:进度[3/3]"));
    EXPECT_EQ(Shown("Label4_1"), QStringLiteral("NOTFOUND:1条"));
    EXPECT_TRUE(Find<QWidget>("Bar1")->isHidden());
    EXPECT_EQ(Button(3)->text(), QStringLiteral("开始批套"));
    EXPECT_TRUE(Button(3)->isEnabled());
    EXPECT_FALSE(Button(4)->isEnabled());
    EXPECT_NE(service_->Log().find("key=isbn&value=978-7-302-15838-7&size=399"), std::string::npos);

    // A new list, or the data cleared: the status line keeps the last run's progress, as described, until
    // the next run shows its own.
    Load("978-7-111-07919-4\r\n");
    EXPECT_EQ(Shown("Label5"), QStringLiteral("批处理信息:进度[3/3]"));
    RunToTheEnd();
    EXPECT_EQ(Shown("Label5"), QStringLiteral("批处理信息:进度[1/1]"));
    desktop_.messages.SetNextAnswer(MessageAnswer::Yes);
    QTest::mouseClick(Button(1), Qt::LeftButton);
    EXPECT_EQ(Shown("Label5"), QStringLiteral("批处理信息:进度[1/1]"));
}

TEST_F(BatchTest, ErrorWordOnTheThirdOfFiveStopsTheRunAndListsTheRest) {
    Load("978-7-111-07919-4\r\n9780000000002\r\n" + std::string(kErrorIsbn) +
         "\r\n978-7-302-15838-7\r\n978-7-5613-9595-0\r\n");
    desktop_.messages.Forget();
    RunToTheEnd();
    ASSERT_EQ(desktop_.messages.Shown().size(), 1u);
    EXPECT_EQ(desktop_.messages.Shown()[0].text, QStringLiteral("对不起,用户名错误或余额不足,停止套录!"));
    EXPECT_EQ(window_->Results().DataRowCount(), 1);  // the first entry's row stays
    EXPECT_EQ(Entries(1), (std::vector<QString>{
                              QStringLiteral("9780000000002"), QString::fromLatin1(kErrorIsbn),
                              QStringLiteral("978-7-302-15838-7"), QStringLiteral("978-7-5613-9595-0")}));
    EXPECT_EQ(Shown("Label5"), QStringLiteral("批处理信息:进度[5/5]"));
    EXPECT_EQ(Shown("Label4_1"), QStringLiteral("NOTFOUND:4条"));
    EXPECT_FALSE(Find<QWidget>("Bar1")->isHidden());  // an error stop leaves the bar shown
    EXPECT_EQ(Button(3)->text(), QStringLiteral("开始批套"));
    EXPECT_FALSE(Button(4)->isEnabled());
}

TEST_F(BatchTest, ServiceThatDoesNotAnswerListsEveryEntryMarkedSo) {
    session_.SetServiceBaseUrl(
        Text("http://127.0.0.1:" + std::to_string(TestLoopback::ClosedPort()) + "/app/"));
    Load("978-7-111-07919-4\r\n978-7-302-15838-7\r\n");
    RunToTheEnd();
    EXPECT_EQ(Entries(1).size(), 2u);
    auto* grid = window_->findChild<QAbstractItemView*>(QStringLiteral("ISBNGrid1_1"));
    EXPECT_EQ(grid->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
              QString::fromUtf16(MainWindow::kNoAnswerNote.data(),
                                 static_cast<qsizetype>(MainWindow::kNoAnswerNote.size())));
}

// With the service down, the run does not "finish" with every entry a miss: after three entries no one
// answered it pauses and says so, the three pending again and the not-found list as it was; once the
// service is back, 继续套录 searches them.
TEST_F(BatchTest, AServiceThatIsDownPausesTheRunAfterThreeEntriesWithThemStillPending) {
    session_.SetServiceBaseUrl(
        Text("http://127.0.0.1:" + std::to_string(TestLoopback::ClosedPort()) + "/app/"));
    Load("978-7-111-07919-4\r\n9780000000002\r\n978-7-302-15838-7\r\n978-7-111-07919-4X\r\n", false);
    desktop_.messages.Forget();
    QTest::mouseClick(Button(3), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !desktop_.messages.Shown().empty(); }, 20000));
    const auto& told = desktop_.messages.Shown().back();
    EXPECT_EQ(told.text, QString::fromStdU16String(std::u16string(MainWindow::kServiceSilentMessage)));
    EXPECT_FALSE(window_->BatchRunning());
    EXPECT_EQ(Button(4)->text(), QStringLiteral("继续套录"));
    EXPECT_TRUE(Entries(1).empty());
    EXPECT_EQ(Shown("Label5"), QStringLiteral("批处理信息:进度[0/4]"));

    session_.SetServiceBaseUrl(Text(service_->Url()));
    desktop_.messages.Forget();
    QTest::mouseClick(Button(4), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->BatchRunning(); }, 20000));
    EXPECT_EQ(window_->Results().DataRowCount(), 3);
    EXPECT_EQ(Entries(1), (std::vector<QString>{QStringLiteral("9780000000002")}));
    EXPECT_EQ(desktop_.messages.Shown().back().text,
              QStringLiteral("恭喜,套录完毕!\n命中3条，未命中1条，本馆已有0条，未能检索0条。"));
}

// 停止套录 and then 开始批套 asks whether to go on from the next entry (the default) or start again:
// going on sends no request for the entries searched before the stop.
TEST_F(BatchTest, StartAfterAStopGoesOnFromTheNextEntryUnlessToldToStartAgain) {
    Load("978-7-111-07919-4\r\n978-7-302-15838-7\r\n9780000000002\r\n");
    QTest::mouseClick(Button(3), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_->Results().DataRowCount() >= 1 && window_->Hits().Count() > 0; }, 20000));
    QTest::mouseClick(Button(4), Qt::LeftButton);  // paused, then stopped
    desktop_.messages.SetNextAnswer(MessageAnswer::Yes);
    QTest::mouseClick(Button(3), Qt::LeftButton);
    ASSERT_FALSE(window_->BatchRunning());
    const std::size_t logged = service_->Log().size();
    const int rows = window_->Results().DataRowCount();

    desktop_.messages.Forget();
    desktop_.messages.SetNextAnswer(MessageAnswer::Yes);  // go on
    QTest::mouseClick(Button(3), Qt::LeftButton);
    ASSERT_FALSE(desktop_.messages.Shown().empty());
    const auto& question = desktop_.messages.Shown().front();
    EXPECT_EQ(question.caption, QStringLiteral("操作提示"));
    EXPECT_EQ(question.defaultButton, MessageAnswer::Yes);
    EXPECT_TRUE(question.text.startsWith(QStringLiteral("上次套录停止在第"))) << question.text.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->BatchRunning(); }, 20000));
    const std::string after = service_->Log().substr(logged);
    EXPECT_EQ(after.find("value=978-7-111-07919-4&"), std::string::npos) << after;  // not asked again
    EXPECT_NE(after.find("value=9780000000002&"), std::string::npos) << after;
    EXPECT_LE(window_->Results().DataRowCount(), rows + 1);

    // Started again from the first entry when the answer is No; and a finished run asks nothing.
    desktop_.messages.Forget();
    QTest::mouseClick(Button(3), Qt::LeftButton);
    EXPECT_TRUE(desktop_.messages.Shown().empty() ||
                !desktop_.messages.Shown().front().text.startsWith(QStringLiteral("上次套录停止在第")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->BatchRunning(); }, 20000));
}

// The not-found export writes the real misses to the chosen file; the books the library holds and the
// entries never answered go to files of their own beside it, and the message says where.
TEST_F(BatchTest, NotFoundExportKeepsMissesHeldAndUnansweredApart) {
    Batch::KeptRun kept;
    kept.pending = {u"9780000000002", u"9787111079194", u"9787302158387", u"9787111000042"};
    kept.notFound = {{u"9780000000002", Batch::NotFoundReason::NotFound, {}, {}},
                     {u"9787111079194", Batch::NotFoundReason::Held, {}, {}},
                     {u"9787302158387", Batch::NotFoundReason::Refused, {}, {}},
                     {u"9787111000042", Batch::NotFoundReason::NoAnswer, {}, {}}};
    window_->Restore({}, std::move(kept));
    const std::string path = (dir_ / "NotFound.txt").string();
    desktop_.messages.Forget();
    desktop_.files.SetNextFileName(QString::fromStdString(path));
    QTest::mouseClick(Button(5), Qt::LeftButton);
    EXPECT_EQ(TestRecords::ReadFileBytes(path), "9780000000002\r\n");
    EXPECT_EQ(TestRecords::ReadFileBytes(dir_ / "NotFound-本馆已有.txt"), "9787111079194\r\n");
    EXPECT_EQ(TestRecords::ReadFileBytes(dir_ / "NotFound-未能检索.txt"), "9787302158387\r\n9787111000042\r\n");
    ASSERT_FALSE(desktop_.messages.Shown().empty());
    const QString done = desktop_.messages.Shown().back().text;
    EXPECT_TRUE(done.startsWith(QStringLiteral("恭喜ISBN已全部导出!\n\n未命中的1条写入所选文件；"))) << done.toStdString();
    EXPECT_TRUE(done.contains(QStringLiteral("1条本馆已有的ISBN另存在："))) << done.toStdString();
    EXPECT_TRUE(done.contains(QStringLiteral("2条未能检索（不是未命中）的ISBN另存在："))) << done.toStdString();
}

TEST_F(BatchTest, NotFoundListExportsAppendingAndBothListsCopy) {
    Load("9780000000002\r\n中文书名不存在\r\n");
    RunToTheEnd();
    const std::string path = (dir_ / "NotFound.txt").string();
    desktop_.messages.Forget();
    for (int i = 0; i < 2; ++i) {
        desktop_.files.SetNextFileName(QString::fromStdString(path));
        QTest::mouseClick(Button(5), Qt::LeftButton);
    }
    EXPECT_EQ(TestRecords::ReadFileBytes(path),
              "9780000000002\r\n\xD6\xD0\xCE\xC4\xCA\xE9\xC3\xFB\xB2\xBB\xB4\xE6\xD4\xDA\r\n"
              "9780000000002\r\n\xD6\xD0\xCE\xC4\xCA\xE9\xC3\xFB\xB2\xBB\xB4\xE6\xD4\xDA\r\n");
    EXPECT_EQ(desktop_.messages.Shown().back().text, QStringLiteral("恭喜ISBN已全部导出!"));
    const auto& dialog = desktop_.files.Shown().back();
    EXPECT_EQ(dialog.fileName, QStringLiteral("NotFound"));
    EXPECT_EQ(dialog.title, QStringLiteral("保存未命中的ISBN清单文件"));

    // A cancelled dialog gives back the proposal: the message, no file.
    QTest::mouseClick(Button(5), Qt::LeftButton);
    EXPECT_EQ(desktop_.messages.Shown().back().text, QStringLiteral("请选择未命中的ISBN清单导出路径？"));

    // Double clicks copy either list, after the question.
    desktop_.messages.SetNextAnswer(MessageAnswer::No);
    QTest::mouseDClick(
        Find<QWidget>("ISBNGrid1_1")->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport")),
        Qt::LeftButton);
    EXPECT_TRUE(desktop_.clipboard.Texts().empty());
    QTest::mouseDClick(
        Find<QWidget>("ISBNGrid1_0")->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport")),
        Qt::LeftButton);
    ASSERT_EQ(desktop_.clipboard.Texts().size(), 1u);
    EXPECT_EQ(desktop_.clipboard.Texts()[0], QStringLiteral("9780000000002\r\n中文书名不存在\r\n"));
    EXPECT_EQ(desktop_.messages.Shown().back().text,
              QStringLiteral("您双击改列表,是否需要复制列表内所有套录ISBN号？（Y/N）"));
}

TEST_F(BatchTest, LoadAndClearAreRefusedWhileARunIsSetUp) {
    Load("978-7-111-07919-4\r\n978-7-302-15838-7\r\n");
    QTest::mouseClick(Button(3), Qt::LeftButton);
    QTest::mouseClick(Button(4), Qt::LeftButton);  // paused: still set up
    desktop_.messages.Forget();
    QTest::mouseClick(Button(0), Qt::LeftButton);
    QTest::mouseClick(Button(1), Qt::LeftButton);
    ASSERT_EQ(desktop_.messages.Shown().size(), 2u);
    EXPECT_EQ(desktop_.messages.Shown()[0].text,
              QStringLiteral("对不起,您正在套录数据,请先停止后再加载ISBN!"));
    EXPECT_EQ(desktop_.messages.Shown()[1].text,
              QStringLiteral("对不起,您正在套录数据,请先停止后再清空数据!"));
    EXPECT_EQ(Entries(0).size(), 2u);
}

struct FaultCase {
    const char* name;
    std::string isbn;     // the middle entry of three, between two hits
    QString message;      // the run's last message
    int rows;             // hit rows in the grid
    int notFound;         // entries listed as not found
    bool markedNoAnswer;  // the middle entry's tool tip says it was never really searched
};

TEST_F(BatchTest, EachServiceFaultEndsAsDescribedAndEveryEntryIsAccountedFor) {
    const QString finished = QStringLiteral("恭喜,套录完毕!");
    const FaultCase cases[] = {
        {"NothingFound", "9780000000002", finished, 2, 1, false},
        {"Garbage", "9787111000059", finished, 2, 1, false},
        {"Status500", "9787111000042", finished, 2, 1, true},
        {"CutOff", "9787111000066", finished, 2, 1, true},
        {"SilentPastTheReceiveLimit", "9787111000073", finished, 2, 1, true},
        {"DatabaseError", "9787111000011", QStringLiteral("对不起,数据库连接错误,停止套录!"), 1, 2, true},
        {"PasswordOrBalance", "9787111000028", QStringLiteral("对不起,密码错误或余额不足,停止套录!"), 1, 2,
         true},
    };
    for (const FaultCase& c : cases) {
        window_->Hits().Clear();
        Load("978-7-111-07919-4\r\n" + c.isbn + "\r\n978-7-302-15838-7\r\n");
        // The not-found list of earlier cases stays (a run never empties it): count from here.
        const std::size_t before = Entries(1).size();
        desktop_.messages.Forget();
        RunToTheEnd();
        ASSERT_FALSE(desktop_.messages.Shown().empty()) << c.name;
        EXPECT_TRUE(desktop_.messages.Shown().back().text.startsWith(c.message)) << c.name;
        EXPECT_EQ(window_->Results().DataRowCount(), c.rows) << c.name;
        const std::vector<QString> listed = Entries(1);
        ASSERT_EQ(listed.size() - before, static_cast<std::size_t>(c.notFound)) << c.name;
        EXPECT_EQ(listed[before], QString::fromStdString(c.isbn)) << c.name;
        auto* grid = Find<QAbstractItemView>("ISBNGrid1_1");
        EXPECT_EQ(
            grid->model()->index(static_cast<int>(before), 0).data(Qt::ToolTipRole).toString().isEmpty(),
            !c.markedNoAnswer)
            << c.name;
    }
}

}  // namespace
