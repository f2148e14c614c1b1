// The main window put back from a journal: a run that died half-way comes back with its grid rows in
// order, both ISBN lists, its progress, and the run paused where it stopped; going on finishes it as an
// uninterrupted run would. The grid's own rows (a single search) reach the journal too.
#include "Launcher.h"
#include "batch/BatchRun.h"
#include "journal/RunJournal.h"
#include "mainwindow/FroMain.h"
#include "search/PaidService.h"
#include "support/Loopback.h"
#include "support/TestRecords.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const std::vector<std::u16string> kList = {u"978-7-111-07919-4", u"9780000000002", u"978-7-302-15838-7",
                                           u"7-5360-1234-X", u"9780000000019"};

class JournalTest : public TestWindows::MainWindowFixture {
  protected:
    static void SetUpTestSuite() { service_ = std::make_unique<RecordService::Launcher>(); }
    static void TearDownTestSuite() { service_.reset(); }

    void SetUp() override {
        session_.SetServiceBaseUrl(TestLoopback::Text(service_->Url()));
        session_.SetCredentials(u"demo", u"demo");
        MainWindowFixture::SetUp();
    }

    static std::unique_ptr<RecordService::Launcher> service_;
    TestRecords::ScratchDir dir_;
};

std::unique_ptr<RecordService::Launcher> JournalTest::service_;

// The window's run and hit list journalled for as long as it lives, as the program attaches them.
class Attached {
  public:
    Attached(MainWindow::FroMain& window, Journal::RunJournal& journal) : window_(window), journal_(journal) {
        window_.Run().Observe(&journal_);
        window_.Hits().Observe(&journal_);
    }
    ~Attached() {
        window_.Run().Forget(&journal_);
        window_.Hits().Forget(&journal_);
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

  private:
    MainWindow::FroMain& window_;
    Journal::RunJournal& journal_;
};

TEST_F(JournalTest, ARunThatDiedHalfWayComesBackPausedAndGoesOnToTheSameEnd) {
    const std::string path = (dir_ / "journal.sqlite").string();
    {
        // The run that died: two of five entries done (one hit, one miss).
        Journal::RunJournal journal(path);
        Batch::BatchRun run;
        Hits::HitList hits;
        journal.Follow(run, hits);
        run.Load(kList);
        // Searched leaving out held books, acquisition records only: the boxes come back so.
        run.SetOptions({true, {false, true}});
        run.Start();
        const Search::PaidService paid(session_, Search::PaidService::Exchange::Batch);
        for (int i = 0; i < 2; ++i)
            run.Step(paid.Find({Search::SearchKind::Isbn, run.Entry(), 399}));
    }
    Journal::RunJournal journal(path);
    const std::optional<Journal::Restored> kept = journal.Unfinished();
    ASSERT_TRUE(kept);
    Journal::Restored restored = *kept;
    window_->Restore(std::move(restored.hits), std::move(restored.run));
    const Attached attached(*window_, journal);

    EXPECT_EQ(window_->Results().DataRowCount(), 1);
    EXPECT_EQ(window_->Results().Cell(1, 0), u"数据结构与算法分析");
    EXPECT_EQ(Entries(0).size(), kList.size());
    EXPECT_EQ(Entries(1), (std::vector<QString>{QStringLiteral("9780000000002")}));
    EXPECT_EQ(Shown("Label5"), QStringLiteral("批处理信息:进度[2/5]"));
    EXPECT_EQ(Button(3)->text(), QStringLiteral("停止套录"));
    EXPECT_EQ(Button(4)->text(), QStringLiteral("继续套录"));
    EXPECT_FALSE(window_->BatchRunning());  // paused
    EXPECT_TRUE(Find<QCheckBox>("CheckOwn")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("Check1")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("Check2")->isChecked());
    Find<QCheckBox>("Check1")->setChecked(true);  // as the rest of the run is asked

    QTest::mouseClick(Button(4), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Shown("Label5") == QStringLiteral("批处理信息:进度[5/5]"); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->BatchRunning(); }, 20000));
    EXPECT_EQ(window_->Results().DataRowCount(), 3);
    EXPECT_EQ(Entries(1), (std::vector<QString>{QStringLiteral("9780000000002"), QStringLiteral("9780000000019")}));
    // The journal followed the rest of the run: it holds the same rows.
    const std::optional<Journal::Restored> after = journal.Unfinished();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->hits.size(), 3u);
    EXPECT_FALSE(after->run.setUp);
}

TEST_F(JournalTest, ASingleSearchsRowsAndTheirClearingReachTheJournal) {
    Journal::RunJournal journal((dir_ / "journal.sqlite").string());
    const Attached attached(*window_, journal);
    Find<QLineEdit>("Text1")->setText(QStringLiteral("978-7-111-07919-4"));
    QTest::mouseClick(Find<QPushButton>("Command1"), Qt::LeftButton);
    std::optional<Journal::Restored> kept = journal.Unfinished();
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->hits.size(), 1u);
    EXPECT_EQ(kept->hits[0].Record(), window_->Results().Cell(1, 5));
    EXPECT_EQ(kept->hits[0].from, u"978-7-111-07919-4");
    EXPECT_EQ(kept->hits[0].origin, Hits::Origin::SingleSearch);
    desktop_.messages.SetNextAnswer(Desktop::MessageAnswer::Yes);
    QTest::mouseClick(Find<QPushButton>("Command2"), Qt::LeftButton);  // 清空
    EXPECT_FALSE(journal.Unfinished());
}

}  // namespace
