// The journal of a batch run: what it puts back after the program is killed at any tick (a real run
// against the stand-in record service in a child process, ended by SIGKILL), after its file is cut at any
// byte, and what it does with a file that is no journal of this version.
#include "Launcher.h"
#include "batch/BatchRun.h"
#include "journal/RunJournal.h"
#include "search/PaidService.h"
#include "service/Session.h"
#include "support/Loopback.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 20;

// Hits, misses and a failed exchange, each many times, in a list of 120.
std::vector<std::u16string> List() {
    const std::vector<std::u16string> kinds = {u"978-7-111-07919-4", u"9780000000002", u"978-7-302-15838-7",
                                               u"9787111000042", u"7-5360-1234-X", u"9780000000019"};
    std::vector<std::u16string> list;
    for (int i = 0; i < kRounds; ++i)
        list.insert(list.end(), kinds.begin(), kinds.end());
    return list;
}

struct Final {
    std::vector<std::u16string> rows;      // the records, in order
    std::vector<std::u16string> notFound;  // the entries, in order
};

// Every entry before the run's position (every entry, for a run that had ended) is a row or a not-found
// entry, exactly as in the uninterrupted run; the rest are still pending.
void CheckAccountedFor(const Journal::Restored& restored, const Final& expected, int attempt) {
    const std::vector<std::u16string> list = List();
    ASSERT_EQ(restored.pending, list) << attempt;
    const std::int32_t processed = restored.runSetUp ? restored.position : static_cast<std::int32_t>(list.size());
    std::size_t hits = 0;
    std::size_t misses = 0;
    for (std::int32_t i = 0; i < processed; ++i) {
        const std::u16string& entry = list[static_cast<std::size_t>(i)];
        const bool missed = misses < expected.notFound.size() && expected.notFound[misses] == entry;
        missed ? ++misses : ++hits;
    }
    ASSERT_EQ(restored.notFound.size(), misses) << attempt << " at " << processed;
    ASSERT_EQ(restored.rows.size(), hits) << attempt << " at " << processed;
    for (std::size_t i = 0; i < restored.rows.size(); ++i)
        EXPECT_EQ(restored.rows[i].record, expected.rows[i]) << attempt;
}

class RunJournalTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        service_ = std::make_unique<RecordService::Launcher>(
            std::vector<std::string>{"--answer", "9787111000042=status500"});
    }
    static void TearDownTestSuite() { service_.reset(); }

    void SetUp() override {
        session_.SetServiceBaseUrl(TestLoopback::Text(service_->Url()));
        session_.SetCredentials(u"demo", u"demo");
    }

    // Runs `run` on to its end against the stand-in; with `journal`, every change is journalled.
    void RunOn(Batch::BatchRun& run, std::vector<std::u16string>* rows) {
        const Search::PaidService paid(session_, Search::PaidService::Exchange::Batch);
        while (run.NextTick() == Batch::TickStep::Search) {
            const Batch::StepResult step = run.Step(paid.Find({Search::SearchKind::Isbn, run.Entry(), 399}));
            for (const Decode::ResultRow& row : step.rows) {
                if (rows && !row[Decode::kTitleColumn].empty())
                    rows->push_back(row[Decode::kRecordColumn]);
            }
        }
        if (run.NextTick() == Batch::TickStep::Finish)
            run.Finish();
    }

    // The whole list run from its start with every change told to `journal`.
    void RunJournalled(Journal::RunJournal& journal) {
        Batch::BatchRun run;
        run.Observe(&journal);
        run.Load(List());
        run.Start();
        RunOn(run, nullptr);
    }

    Final Uninterrupted() {
        Batch::BatchRun run;
        run.Load(List());
        run.Start();
        Final final;
        RunOn(run, &final.rows);
        for (const Batch::NotFoundEntry& entry : run.NotFound())
            final.notFound.push_back(entry.entry);
        return final;
    }

    static std::unique_ptr<RecordService::Launcher> service_;
    Service::Session session_;
    TestRecords::ScratchDir dir_;
};

std::unique_ptr<RecordService::Launcher> RunJournalTest::service_;

TEST_F(RunJournalTest, KilledAtAnyTickARunComesBackWithEveryEntryOnceAndFinishesAsAnUninterruptedRunDoes) {
    const Final expected = Uninterrupted();
    ASSERT_FALSE(expected.rows.empty());
    ASSERT_FALSE(expected.notFound.empty());
    std::mt19937 random(20261216);
    int midRun = 0;
    for (int attempt = 0; attempt < 6; ++attempt) {
        const std::string path = (dir_ / ("journal-" + std::to_string(attempt) + ".sqlite")).string();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Journal::RunJournal journal(path);
            RunJournalled(journal);
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 150)(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        Journal::RunJournal journal(path);
        const std::optional<Journal::Restored> restored = journal.Unfinished();
        if (!restored)
            continue;  // killed before the first change, or after the end
        // Every entry before the position is a row or a not-found entry, exactly as in the uninterrupted
        // run; the rest are still pending.
        midRun += restored->runSetUp ? 1 : 0;
        CheckAccountedFor(*restored, expected, attempt);
        // Put back (paused) and finished: the same rows and lists as the run that was never killed.
        Batch::BatchRun run;
        std::vector<Batch::NotFoundEntry> notFound = restored->notFound;
        run.Restore(restored->pending, notFound, restored->position, restored->total, restored->runSetUp);
        run.Observe(&journal);
        std::vector<std::u16string> rows;
        for (const Journal::JournalRow& row : restored->rows)
            rows.push_back(row.record);
        if (run.SetUp()) {
            EXPECT_EQ(run.CurrentState(), Batch::BatchRun::State::Paused);
            run.Resume();
            RunOn(run, &rows);
        }
        std::vector<std::u16string> entries;
        for (const Batch::NotFoundEntry& entry : run.NotFound())
            entries.push_back(entry.entry);
        EXPECT_EQ(rows, expected.rows) << attempt;
        EXPECT_EQ(entries, expected.notFound) << attempt;
    }
    EXPECT_GT(midRun, 0);  // at least one kill landed in the middle of the run
}

TEST_F(RunJournalTest, AJournalCutAtAnyByteComesBackUpToItsLastCompleteTick) {
    const Final expected = Uninterrupted();
    const std::string path = (dir_ / "journal.sqlite").string();
    const std::string copy = (dir_ / "copy.sqlite").string();
    {
        Journal::RunJournal journal(path);
        RunJournalled(journal);
        // A snapshot of the files as a crash would leave them (closing would fold the WAL in).
        fs::copy_file(path, copy);
        fs::copy_file(path + "-wal", copy + "-wal");
    }
    const std::string wal = TestRecords::ReadFileBytes(copy + "-wal");
    ASSERT_GT(wal.size(), 4096u);
    std::mt19937 random(7);
    for (int attempt = 0; attempt < 12; ++attempt) {
        const std::size_t cut = std::uniform_int_distribution<std::size_t>(0, wal.size())(random);
        const std::string at = (dir_ / ("cut-" + std::to_string(attempt) + ".sqlite")).string();
        fs::copy_file(copy, at);
        std::ofstream(at + "-wal", std::ios::binary) << wal.substr(0, cut);
        try {
            Journal::RunJournal journal(at);
            const std::optional<Journal::Restored> restored = journal.Unfinished();
            if (!restored)
                continue;
            // A consistent tick: every entry up to the position accounted for, as the run had it.
            if (!restored->pending.empty())
                CheckAccountedFor(*restored, expected, attempt);
        } catch (const Journal::JournalError&) {
            // A cut the reader cannot pass over is set aside, never a crash.
            EXPECT_FALSE(Journal::SetAside(at).empty());
        }
    }
}

TEST_F(RunJournalTest, AFileThatIsNoJournalOrOfAnotherVersionIsRefusedAndSetAside) {
    const std::string garbage = dir_.Write("garbage.sqlite", std::string(8192, 'x')).string();
    EXPECT_THROW(Journal::RunJournal{garbage}, Journal::JournalError);
    const std::string aside = Journal::SetAside(garbage);
    EXPECT_TRUE(fs::exists(aside));
    EXPECT_FALSE(fs::exists(garbage));

    const std::string path = (dir_ / "old.sqlite").string();
    {
        Journal::RunJournal journal(path);
        EXPECT_FALSE(journal.Unfinished());  // a new journal offers nothing back
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE meta SET value = 99 WHERE key = 'version';", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_THROW(Journal::RunJournal{path}, Journal::JournalError);
}

}  // namespace
