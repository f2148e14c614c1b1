// The requests the window sends, byte for byte: a scripted set of single searches and two batch runs
// against the stand-in record service, whose log (the cache-busting numbers masked) must equal the
// recorded one in tests/fixtures/request-log.txt, followed by the messages shown, the not-found list and
// the rows' titles. Any change to a URL, a key, an order, a request sent or not sent, or what came of it
// shows here. To record anew: BREVORA_WRITE_REQUEST_LOG=FILE runs the test and writes what it saw.
#include "Launcher.h"
#include "mainwindow/FroMain.h"
#include "support/Loopback.h"
#include "support/TestRecords.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

namespace {

using Desktop::MessageAnswer;

class RequestLogTest : public TestWindows::MainWindowFixture {
  protected:
    void SetUp() override {
        service_ = std::make_unique<RecordService::Launcher>(std::vector<std::string>{
            "--stall-ms", "12000", "--answer", "9787111000035=err1", "--answer", "9787111000042=status500"});
        session_.SetServiceBaseUrl(TestLoopback::Text(service_->Url()));
        session_.SetCredentials(u"编目员", u"demo");
        MainWindowFixture::SetUp();
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        service_.reset();
    }

    void SearchFor(const QString& value, const char* kind, const QString& limit = QStringLiteral("10")) {
        Find<QLineEdit>("Text2")->setText(limit);
        Find<QRadioButton>(kind)->setChecked(true);
        Find<QLineEdit>("Text1")->setText(value);
        QTest::mouseClick(Find<QPushButton>("Command1"), Qt::LeftButton);
    }

    void RunBatch(const std::string& lines) {
        desktop_.files.SetNextFileName(QString::fromStdString(dir_.Write("isbn.txt", lines).string()));
        desktop_.messages.SetNextAnswer(MessageAnswer::No);  // keep duplicates: they are searched twice
        QTest::mouseClick(Button(0), Qt::LeftButton);
        QTest::mouseClick(Button(3), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->BatchRunning(); }, 20000));
    }

    // The service's log with each request's random number replaced by "RND".
    std::string MaskedLog() const {
        static const std::regex rnd("rnd=[0-9.eE+-]*");
        std::istringstream lines(service_->Log());
        std::string masked;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("GET ", 0) == 0)
                masked += std::regex_replace(line, rnd, "rnd=RND") + "\n";
        }
        return masked;
    }

    std::unique_ptr<RecordService::Launcher> service_;
    TestRecords::ScratchDir dir_;
};

TEST_F(RequestLogTest, ScriptedSearchesAndBatchRunsSendTheRecordedRequests) {
    SearchFor(QStringLiteral("  978-7-111-07919-4 "), "Option1");
    SearchFor(QStringLiteral("学"), "Option2", QStringLiteral("3"));
    SearchFor(QStringLiteral("计算机 科学&丛书"), "Option3", QStringLiteral("0"));
    SearchFor(QStringLiteral("err1"), "Option1");
    SearchFor(QStringLiteral("status500"), "Option1");
    Find<QCheckBox>("Check2")->setChecked(true);
    SearchFor(QStringLiteral("9787111079194"), "Option1", QStringLiteral("999"));
    Find<QCheckBox>("Check1")->setChecked(false);
    Find<QCheckBox>("Check2")->setChecked(false);
    SearchFor(QStringLiteral("数据库"), "Option2");

    Find<QCheckBox>("Check1")->setChecked(true);
    RunBatch("978-7-111-07919-4\r\n9780000000002\r\n9787111000042\r\n978-7-302-15838-7\r\n"
             "978-7-111-07919-4\r\n中文 书名&\r\n");
    // The error word stops the run: the entries after it are never asked for.
    RunBatch("978-7-302-15838-7\r\n9787111000035\r\n978-7-111-07919-4\r\n");

    std::ifstream recorded(BREVORA_FIXTURES_DIR "/request-log.txt", std::ios::binary);
    std::ostringstream expected;
    expected << recorded.rdbuf();
    // What the cataloguer saw of it, after the requests: the messages, the not-found list, the rows.
    std::string actual = MaskedLog() + "# messages\n";
    for (const Desktop::MessageRequest& message : desktop_.messages.Shown())
        actual += message.text.toStdString() + "\n";
    actual += "# not found\n";
    for (const QString& entry : Entries(1))
        actual += entry.toStdString() + "\n";
    actual += "# rows\n";
    for (int row = 1; row < window_->Results().RowsWithHeader(); ++row)
        actual += QString::fromStdU16String(window_->Results().Cell(row, 0)).toStdString() + "\n";
    if (const char* out = std::getenv("BREVORA_WRITE_REQUEST_LOG"))
        std::ofstream(out, std::ios::binary) << actual;
    EXPECT_EQ(actual, expected.str());
}

}  // namespace
