// The batch tab with "本馆已有的ISBN不再套录": the library's own catalogue (a real Zebra) is asked about
// each entry ahead of the run; an entry the library holds is never sent to the record service (its log
// shows only the others) and goes to the not-found list as "本馆已有"; every ISBN ends in one of the two
// lists. When the own catalogue does not answer, the entries are searched as usual and say so.
#include "CatalogueServer.h"
#include "Launcher.h"
#include "controls/FlexGrid.h"
#include "mainwindow/BatchTab.h"
#include "mainwindow/CatalogueChoice.h"
#include "mainwindow/FroMain.h"
#include "support/Loopback.h"
#include "support/OwnCatalogue.h"
#include "support/SruServer.h"
#include "support/TestRecords.h"
#include "support/WindowFixture.h"
#include "text/TextCodecs.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class BatchHoldingsTest : public TestWindows::MainWindowFixture {
  protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TestRecords::ScratchDir>();
        own_ = TestRecords::OwnCatalogue(*folder_, {{u"978-7-111-07919-4", u"数据结构"}});
    }
    static void TearDownTestSuite() {
        own_.reset();
        folder_.reset();
    }
    void SetUp() override {
        service_ = std::make_unique<RecordService::Launcher>();
        session_.SetServiceBaseUrl(TestLoopback::Text(service_->Url()));
        session_.SetCredentials(u"demo", u"demo");
        MainWindowFixture::SetUp();
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        service_.reset();
    }

    void Own(int port) {
        Catalogue::Target target = own_->Target(CatalogueServer::Charset::Gbk, "本馆OPAC");
        target.ownCatalogue = true;
        target.timeoutSeconds = 1;
        target.port = port;
        window_->SetCatalogues({target});
    }
    void LoadAndRun(const std::string& lines) {
        desktop_.files.SetNextFileName(QString::fromStdString(dir_.Write("isbn.txt", lines).string()));
        desktop_.messages.SetNextAnswer(Desktop::MessageAnswer::No);
        QTest::mouseClick(Button(0), Qt::LeftButton);
        QTest::mouseClick(Button(3), Qt::LeftButton);
        ASSERT_TRUE(window_->BatchRunning());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->BatchRunning(); }, 20000));
    }
    QString NotFoundTip(int row) const {
        auto* grid = Find<Controls::FlexGrid>("ISBNGrid1_1");
        return grid->model()->index(row, 0).data(Qt::ToolTipRole).toString();
    }
    // How many of the service's requests asked for `isbn`.
    std::size_t Asked(const std::string& isbn) const {
        const std::string log = service_->Log();
        std::size_t n = 0;
        for (std::size_t at = log.find("value=" + isbn + "&"); at != std::string::npos;
             at = log.find("value=" + isbn + "&", at + 1))
            ++n;
        return n;
    }

    static std::unique_ptr<TestRecords::ScratchDir> folder_;
    static std::unique_ptr<CatalogueServer::Launcher> own_;
    std::unique_ptr<RecordService::Launcher> service_;
    TestRecords::ScratchDir dir_;
};

std::unique_ptr<TestRecords::ScratchDir> BatchHoldingsTest::folder_;
std::unique_ptr<CatalogueServer::Launcher> BatchHoldingsTest::own_;

TEST_F(BatchHoldingsTest, AnEntryTheLibraryHoldsIsNotSentToTheServiceAndEveryEntryIsAccountedFor) {
    Own(own_->Port(CatalogueServer::Charset::Gbk));
    Find<QCheckBox>("CheckOwn")->setChecked(true);
    // Held (by its ISBN-10 form, the catalogue holds the hyphenated ISBN-13), had by the service, had by neither.
    LoadAndRun("7111079191\r\n978-7-302-15838-7\r\n9780000000002\r\n");
    EXPECT_EQ(Asked("7111079191"), 0u) << service_->Log();
    EXPECT_EQ(Asked("978-7-302-15838-7"), 1u);
    EXPECT_EQ(Asked("9780000000002"), 1u);
    EXPECT_EQ(window_->Hits().Count(), 1u);
    EXPECT_EQ(Entries(1), (std::vector<QString>{QStringLiteral("7111079191"), QStringLiteral("9780000000002")}));
    EXPECT_EQ(NotFoundTip(0), QStringLiteral("本馆已有"));
    EXPECT_EQ(NotFoundTip(1), QString());
}

TEST_F(BatchHoldingsTest, WithTheBoxUntickedEveryEntryGoesToTheService) {
    Own(own_->Port(CatalogueServer::Charset::Gbk));
    LoadAndRun("7111079191\r\n9780000000002\r\n");
    EXPECT_EQ(Asked("7111079191"), 1u);
    EXPECT_EQ(Asked("9780000000002"), 1u);
}

TEST_F(BatchHoldingsTest, AnOwnCatalogueThatDoesNotAnswerLeavesEveryEntryToTheServiceAndSaysSo) {
    Own(TestLoopback::ClosedPort());
    Find<QCheckBox>("CheckOwn")->setChecked(true);
    LoadAndRun("7111079191\r\n9780000000002\r\n");
    EXPECT_EQ(Asked("7111079191"), 1u);
    EXPECT_EQ(Asked("9780000000002"), 1u);
    ASSERT_EQ(Entries(1), (std::vector<QString>{QStringLiteral("9780000000002")}));
    EXPECT_TRUE(NotFoundTip(0).contains(QStringLiteral("未能查看本馆是否已有"))) << NotFoundTip(0).toStdString();
}

// An own catalogue that is silent (it takes the connection and never answers) costs one time-out, not
// one for each entry: it is rested, every other entry is searched at once as not checked, and the run
// keeps its pace.
TEST_F(BatchHoldingsTest, ASilentOwnCatalogueIsRestedAfterOneTimeOut) {
    const TestLoopback::SruServer silent(TestLoopback::SruResponse(0, ""), std::chrono::seconds(4));
    Catalogue::Target target = silent.Target("本馆OPAC");
    target.ownCatalogue = true;
    target.timeoutSeconds = 1;
    window_->SetCatalogues({target});
    Find<QCheckBox>("CheckOwn")->setChecked(true);
    LoadAndRun("9780000000002\r\n9780000000019\r\n9780000000026\r\n9780000000033\r\n9780000000040\r\n"
               "9780000000057\r\n");
    EXPECT_EQ(silent.Requests(), 1);
    ASSERT_EQ(Entries(1).size(), 6u);
    EXPECT_TRUE(NotFoundTip(5).contains(QStringLiteral("分钟内不再询问"))) << NotFoundTip(5).toStdString();
}

}  // namespace
