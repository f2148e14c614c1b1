// The batch run against actions that arrive while a tick writes its rows, against its own questions and
// refusals left open, and against answers whose records all lack a title. The stand-in service answers
// from a small file of records written here: three titled records under one ISBN, one under another, and
// two without a title under a third.
#include "Decode.h"
#include "Launcher.h"
#include "mainwindow/BatchTexts.h"
#include "mainwindow/BatchTab.h"
#include "mainwindow/FroMain.h"
#include "mainwindow/ResultGrid.h"
#include "support/Loopback.h"
#include "support/TestRecords.h"
#include "support/WindowFixture.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

using Desktop::MessageAnswer;
using TestLoopback::Text;
using TestRecords::Sub;

constexpr char kThree[] = "9787111111116";     // three records with a title
constexpr char kOne[] = "9787333333330";       // one record with a title
constexpr char kUntitled[] = "9787222222223";  // two records, neither with a title

std::u16string Utf16(const char* ascii) {
    return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii));
}

std::u16string Record(const char* isbn, std::u16string_view title) {
    std::vector<TestRecords::Field> fields = {{u"001", u"x"}, {u"010", u"  " + Sub(u'a', Utf16(isbn))}};
    if (!title.empty())
        fields.push_back({u"200", u"1 " + Sub(u'a', title)});
    else
        fields.push_back({u"210", u"  " + Sub(u'c', u"无题名出版社")});
    return TestRecords::BuildRecord(fields);
}

class BatchMidTickTest : public TestWindows::MainWindowFixture {
  protected:
    static void SetUpTestSuite() {
        files_ = std::make_unique<TestRecords::ScratchDir>();
        std::string bytes;
        for (const char16_t* title : {u"第一种书", u"第二种书", u"第三种书"})
            bytes += Decode::TextToGbk(Record(kThree, title));
        bytes += Decode::TextToGbk(Record(kOne, u"单独的书"));
        bytes += Decode::TextToGbk(Record(kUntitled, u""));
        bytes += Decode::TextToGbk(Record(kUntitled, u""));
        service_ = std::make_unique<RecordService::Launcher>(
            std::vector<std::string>{files_->Write("records.iso", bytes).string()});
    }
    static void TearDownTestSuite() {
        service_.reset();
        files_.reset();
    }

    void SetUp() override {
        session_.SetServiceBaseUrl(Text(service_->Url()));
        session_.SetCredentials(u"demo", u"demo");
        MainWindowFixture::SetUp();
    }

    void Load(const std::string& lines) {
        desktop_.files.SetNextFileName(QString::fromStdString(dir_.Write("isbn.txt", lines).string()));
        desktop_.messages.SetNextAnswer(MessageAnswer::No);  // keep repeats
        QTest::mouseClick(Button(0), Qt::LeftButton);
    }


    // The searches the service has answered so far.
    static int Searches() {
        const std::string log = service_->Log();
        int count = 0;
        for (std::size_t at = log.find("key=isbn"); at != std::string::npos; at = log.find("key=isbn", at + 1))
            ++count;
        return count;
    }

    // Fails the test when a progress text shows a position beyond its total.
    void ExpectNoPositionBeyondTheTotal(const char* name) const {
        static const QRegularExpression progress(QStringLiteral("\\[(\\d+)/(\\d+)\\]"));
        const QRegularExpressionMatch match = progress.match(Shown("Label5"));
        if (match.hasMatch()) {
            EXPECT_LE(match.captured(1).toInt(), match.captured(2).toInt())
                << name << ": " << Shown("Label5").toStdString();
        }
    }

    static std::unique_ptr<TestRecords::ScratchDir> files_;
    static std::unique_ptr<RecordService::Launcher> service_;
    TestRecords::ScratchDir dir_;
};

std::unique_ptr<TestRecords::ScratchDir> BatchMidTickTest::files_;
std::unique_ptr<RecordService::Launcher> BatchMidTickTest::service_;

TEST_F(BatchMidTickTest, EntryWhoseRecordsAllLackATitleIsListedAsNotFoundAndSaysWhy) {
    Load(std::string(kThree) + "\r\n" + kUntitled + "\r\n" + kOne + "\r\n");
    QTest::mouseClick(Button(3), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->BatchRunning(); }, 20000));
    EXPECT_EQ(window_->Results().DataRowCount(), 4);
    ASSERT_EQ(Entries(1), (std::vector<QString>{QString::fromLatin1(kUntitled)}));
    auto* grid = Find<QAbstractItemView>("ISBNGrid1_1");
    EXPECT_EQ(grid->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
              QString::fromStdU16String(std::u16string(MainWindow::kUntitledNote)));
    EXPECT_EQ(Shown("Label4_1"), QStringLiteral("NOTFOUND:1条"));
}

struct MidTickCase {
    const char* name;
    std::function<void()> act;  // delivered while the first tick writes its rows
    bool stopped;            // the run is over afterwards, in the stopped state
    QString label5;          // the progress line once things have settled
    int rows;                // hit rows in the grid then
};

TEST_F(BatchMidTickTest, ActionsDeliveredWhileATickWritesItsRows) {
    // The first entry's three records give three rows, with the window's events processed after each:
    // the action comes in after the first.
    const MidTickCase cases[] = {
        {"StopConfirmedEndsTheRunWithoutAdvancingIt",
         [this] {
             desktop_.messages.SetNextAnswer(MessageAnswer::Yes);
             Button(3)->click();
         },
         true, QString(), 3},
        {"StopAnsweredNoLetsTheRunGoOn",
         [this] {
             desktop_.messages.SetNextAnswer(MessageAnswer::No);
             Button(3)->click();
         },
         false, QStringLiteral("批处理信息:进度[3/3]"), 4},
        {"PauseTakesEffectFromTheNextTick", [this] { Button(4)->click(); }, false,
         QStringLiteral("批处理信息:进度[1/3]"), 3},
        {"PauseAndResumeInOneTickLeaveTheRunGoing",
         [this] {
             Button(4)->click();
             Button(4)->click();
         },
         false, QStringLiteral("批处理信息:进度[3/3]"), 4},
        {"ClearIsRefusedAndTheRunGoesOn", [this] { Button(1)->click(); }, false,
         QStringLiteral("批处理信息:进度[3/3]"), 4},
    };
    for (const MidTickCase& c : cases) {
        window_->Hits().Clear();
        Find<QLabel>("Label5")->clear();
        Load(std::string(kThree) + "\r\n" + kUntitled + "\r\n" + kOne + "\r\n");
        desktop_.messages.Forget();
        bool acted = false;
        const QMetaObject::Connection once =
            QObject::connect(&window_->Results(), &QAbstractItemModel::dataChanged, [this, &acted, &c] {
                if (acted)
                    return;
                acted = true;
                // Queued: it arrives when the tick next lets the window process its events.
                QMetaObject::invokeMethod(window_.get(), [&c] { c.act(); }, Qt::QueuedConnection);
            });
        const int searchesBefore = Searches();
        QTest::mouseClick(Button(3), Qt::LeftButton);
        if (c.name == std::string("PauseTakesEffectFromTheNextTick")) {
            ASSERT_TRUE(QTest::qWaitFor([this] { return Button(4)->text() == QStringLiteral("继续套录"); }, 10000));
            QTest::qWait(500);  // paused: ticks fire, nothing is searched
            EXPECT_EQ(Shown("Label5"), c.label5) << c.name;
            EXPECT_EQ(Searches() - searchesBefore, 1) << c.name;
            EXPECT_EQ(window_->Results().DataRowCount(), c.rows) << c.name;
            QTest::mouseClick(Button(4), Qt::LeftButton);  // resume: the run ends as any other
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return Button(3)->text() == QStringLiteral("开始批套"); }, 20000))
            << c.name;
        QTest::qWait(300);  // no tick after the end changes anything
        QObject::disconnect(once);
        ASSERT_TRUE(acted) << c.name;
        ExpectNoPositionBeyondTheTotal(c.name);
        EXPECT_FALSE(window_->BatchRunning()) << c.name;
        EXPECT_FALSE(Button(4)->isEnabled()) << c.name;
        EXPECT_EQ(Button(4)->text(), QStringLiteral("暂停套录")) << c.name;
        if (c.stopped) {
            EXPECT_EQ(Shown("Label5"), c.label5) << c.name;
            EXPECT_FALSE(Find<QWidget>("Bar1")->isVisible()) << c.name;
            EXPECT_EQ(Searches() - searchesBefore, 1) << c.name;
            EXPECT_EQ(window_->Results().DataRowCount(), c.rows) << c.name;
        } else if (c.name != std::string("PauseTakesEffectFromTheNextTick")) {
            EXPECT_EQ(Shown("Label5"), c.label5) << c.name;
            EXPECT_EQ(window_->Results().DataRowCount(), c.rows) << c.name;
        }
    }
}

struct HeldCase {
    const char* name;
    QString text;                                // the question or refusal kept open
    bool question;                               // a Yes/No question (answered No), not a notice
    std::function<void()> open;  // what opens it during a run
};

TEST_F(BatchMidTickTest, NoEntryIsSearchedWhileAQuestionOrRefusalIsOpen) {
    const HeldCase cases[] = {
        {"StopQuestion", QStringLiteral("是否确定停止套录过程！"), true,
         [this] { QTest::mouseClick(Button(3), Qt::LeftButton); }},
        {"LoadRefusal", QStringLiteral("对不起,您正在套录数据,请先停止后再加载ISBN!"), false,
         [this] { QTest::mouseClick(Button(0), Qt::LeftButton); }},
        {"ClearRefusal", QStringLiteral("对不起,您正在套录数据,请先停止后再清空数据!"), false,
         [this] { QTest::mouseClick(Button(1), Qt::LeftButton); }},
        {"CloseRefusal", QStringLiteral("对不起,您正在套录数据,请先停止后再重试退出程序!"), false,
         [this] { window_->close(); }},
        {"CopyQuestion", QStringLiteral("您双击改列表,是否需要复制列表内所有套录ISBN号？（Y/N）"), true,
         [this] {
             auto* grid = Find<QAbstractItemView>("ISBNGrid1_0");
             QTest::mouseDClick(grid->viewport(), Qt::LeftButton);
         }},
    };
    std::string list;
    for (int i = 0; i < 40; ++i)
        list += std::string(i % 2 == 0 ? kThree : kOne) + "\r\n";
    for (const HeldCase& c : cases) {
        Load(list);
        QTest::mouseClick(Button(3), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Shown("Label5").isEmpty(); }, 10000)) << c.name;
        int during = -1;
        desktop_.messages.WhileShown([&c, &during](const Desktop::MessageRequest& request) {
            if (request.text != c.text || during >= 0)
                return;
            const int before = Searches();
            QTest::qWait(600);  // six timer periods with the box open
            during = Searches() - before;
        });
        if (c.question)
            desktop_.messages.SetNextAnswer(MessageAnswer::No);
        c.open();
        desktop_.messages.WhileShown(nullptr);
        EXPECT_EQ(during, 0) << c.name;
        // The run went on once the box was answered ("否" to the stop question).
        EXPECT_TRUE(window_->BatchRunning()) << c.name;
        const QString position = Shown("Label5");
        ASSERT_TRUE(QTest::qWaitFor([this, &position] { return Shown("Label5") != position; }, 10000)) << c.name;
        // Stopped for the next case.
        desktop_.messages.SetNextAnswer(MessageAnswer::Yes);
        QTest::mouseClick(Button(3), Qt::LeftButton);
        ASSERT_FALSE(window_->BatchRunning()) << c.name;
        Find<QLabel>("Label5")->clear();
    }
}

}  // namespace
