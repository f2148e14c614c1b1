// The batch run without windows or HTTP, driven through search outcomes alone: ticks, start, stop,
// pause, the lists and why each entry is in them, a refusal that stops the run, and the progress texts.
#include "batch/BatchRun.h"
#include "hits/HitList.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Batch::BatchRun;
using Batch::NotFoundReason;
using Batch::RunEvent;
using Batch::StepResult;
using Batch::TickStep;
using Search::OutcomeKind;
using Search::SearchOutcome;
using TestRecords::Sub;

SearchOutcome Outcome(OutcomeKind kind, std::vector<std::u16string> records = {}) {
    SearchOutcome outcome;
    outcome.kind = kind;
    for (const std::u16string& record : records)
        outcome.records.push_back(Iso2709::Record::OfText(record, Decode::RecordEncoding::Gbk));
    if (kind == OutcomeKind::Refused) {
        outcome.detail = u"err1";
        outcome.stopMessage = u"对不起,用户名错误或余额不足,停止套录!";
    }
    return outcome;
}

// Builds a record whose only given field is 200, with the title in subfield a. An empty title
// yields a record that is well formed but counts as untitled.
std::u16string Titled(std::u16string_view title) {
    return TestRecords::BuildRecord({{u"200", u"1 " + Sub(u'a', title)}});
}

// Two titled records, so every step fed this outcome adds two rows.
const SearchOutcome kHit = Outcome(OutcomeKind::Records, {Titled(u"数据结构"), Titled(u"算法")});
const SearchOutcome kMiss = Outcome(OutcomeKind::NothingFound);

BatchRun Loaded(std::vector<std::u16string> entries) {
    BatchRun run;
    run.Load(std::move(entries));
    return run;
}

// Reduces the not-found list to its entry texts, in list order, for tests that compare the whole
// list at once.
std::vector<std::u16string> NotFoundEntries(const BatchRun& run) {
    std::vector<std::u16string> entries;
    for (const Batch::NotFoundEntry& entry : run.NotFound())
        entries.push_back(entry.entry);
    return entries;
}

TEST(BatchRun, WorkedExampleOfThreeEntriesStepsThroughThemAndThenFinishes) {
    BatchRun run = Loaded({u"1", u"2", u"3"});
    ASSERT_TRUE(run.Start());
    for (int tick = 0; tick < 3; ++tick) {
        ASSERT_EQ(run.NextTick(), TickStep::Search) << tick;
        EXPECT_EQ(run.Position(), tick);
        run.Step(kMiss);
        EXPECT_EQ(run.Position(), tick + 1);
        EXPECT_EQ(run.Total(), 3);
    }
    EXPECT_EQ(run.NextTick(), TickStep::Finish);
    run.Finish();
    EXPECT_FALSE(run.Running());
    EXPECT_EQ(run.Total(), 0);
    EXPECT_EQ(run.NextTick(), TickStep::Nothing);
}

TEST(BatchRun, LoadCutsEachLineAtItsFirstTabAndAnEmptyListStartsNothing) {
    BatchRun run;
    EXPECT_FALSE(run.Start());  // no list
    EXPECT_EQ(run.NextTick(), TickStep::Nothing);
    run.Load({u"9787536012349\tnote", u"12345"});
    EXPECT_EQ(run.Pending(), (std::vector<std::u16string>{u"9787536012349", u"12345"}));
    // A load replaces the earlier list rather than adding to it, so an empty one leaves nothing to
    // start.
    run.Load({});
    EXPECT_FALSE(run.Start());
}

TEST(BatchRun, PausedTicksDoNothingStopStartsAgainAtTheFirstEntry) {
    BatchRun run = Loaded({u"1", u"2", u"3", u"4", u"5"});
    ASSERT_TRUE(run.Start());
    run.Step(kMiss);
    run.Step(kMiss);
    run.Pause();
    EXPECT_EQ(run.CurrentState(), BatchRun::State::Paused);
    EXPECT_EQ(run.NextTick(), TickStep::Nothing);
    EXPECT_TRUE(run.SetUp());
    run.Resume();
    EXPECT_EQ(run.NextTick(), TickStep::Search);
    EXPECT_EQ(run.Position(), 2);  // the next entry after the last one searched
    EXPECT_EQ(run.Entry(), u"3");
    run.Stop();
    EXPECT_FALSE(run.SetUp());
    EXPECT_EQ(run.NextTick(), TickStep::Nothing);
    EXPECT_EQ(run.StoppedAt(), 2);  // where a start may go on from
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.Position(), 0);
    EXPECT_EQ(run.StoppedAt(), 0);
}

// A stopped run goes on from the entry after the last one searched when asked to: nothing searched
// before is searched (and paid for) again, and its tally goes on. A new list or a finish forgets it.
TEST(BatchRun, AStoppedRunGoesOnFromWhereItStoppedAndKeepsItsTally) {
    BatchRun run = Loaded({u"1", u"2", u"3", u"4"});
    ASSERT_TRUE(run.Start());
    run.Step(kHit);
    run.Step(kMiss);
    run.Stop();
    ASSERT_EQ(run.StoppedAt(), 2);
    EXPECT_FALSE(run.Start(4));  // past the list's end
    ASSERT_TRUE(run.Start(run.StoppedAt()));
    EXPECT_EQ(run.Entry(), u"3");
    run.Step(kMiss);
    run.Step(kHit);
    EXPECT_EQ(run.NextTick(), TickStep::Finish);
    EXPECT_EQ(run.Counts().hits, 2);
    EXPECT_EQ(run.Counts().misses, 2);
    EXPECT_EQ(run.Counts().held + run.Counts().unanswered, 0);
    EXPECT_EQ(NotFoundEntries(run), (std::vector<std::u16string>{u"2", u"3"}));
    run.Finish();
    EXPECT_EQ(run.StoppedAt(), 0);

    ASSERT_TRUE(run.Start());
    run.Step(kHit);
    run.Stop();
    EXPECT_EQ(run.StoppedAt(), 1);
    run.Load({u"9"});
    EXPECT_EQ(run.StoppedAt(), 0);
}

// No source answering is no miss: a failure or two go to the not-found list as unanswered, and the
// third in a row pauses the run with the three entries pending again; a source that answers, or an
// entry the library holds, ends the streak.
TEST(BatchRun, ThreeEntriesNoSourceAnsweredPauseTheRunWithTheEntriesStillPending) {
    const SearchOutcome down = Outcome(OutcomeKind::Failed);
    BatchRun run = Loaded({u"a", u"b", u"c", u"d", u"e", u"f", u"g"});
    ASSERT_TRUE(run.Start());
    run.Step(down);
    run.Step(kHit);  // the streak is over
    run.Step(down);
    run.Step(down);
    EXPECT_EQ(NotFoundEntries(run), (std::vector<std::u16string>{u"a", u"c", u"d"}));
    const StepResult paused = run.Step(down);
    EXPECT_EQ(paused.kind, StepResult::Kind::Paused);
    EXPECT_EQ(run.CurrentState(), BatchRun::State::Paused);
    EXPECT_EQ(NotFoundEntries(run), (std::vector<std::u16string>{u"a"}));
    EXPECT_EQ(run.Position(), 2);
    EXPECT_EQ(run.Counts().unanswered, 1);
    run.Resume();
    EXPECT_EQ(run.Entry(), u"c");  // asked again, from the first of the three
    run.Step(down);
    run.Step(down);
    run.StepHeld();  // "e": the library holds it; nothing was asked of the service
    run.Step(down);
    EXPECT_EQ(run.CurrentState(), BatchRun::State::Running);
    EXPECT_EQ(NotFoundEntries(run), (std::vector<std::u16string>{u"a", u"c", u"d", u"e", u"f"}));
    std::vector<Batch::NotFoundKind> kinds;
    for (const Batch::NotFoundEntry& entry : run.NotFound())
        kinds.push_back(Batch::KindOf(entry.reason));
    using Batch::NotFoundKind;
    EXPECT_EQ(kinds, (std::vector<NotFoundKind>{NotFoundKind::Unanswered, NotFoundKind::Unanswered,
                                                NotFoundKind::Unanswered, NotFoundKind::Held,
                                                NotFoundKind::Unanswered}));
    EXPECT_EQ(run.Counts().hits, 1);
    EXPECT_EQ(run.Counts().misses, 0);
    EXPECT_EQ(run.Counts().held, 1);
    EXPECT_EQ(run.Counts().unanswered, 4);
}

TEST(BatchRun, EachOutcomePutsItsEntryInTheGridOrTheNotFoundListWithWhy) {
    struct Case {
        const char* name;
        SearchOutcome outcome;
        StepResult::Kind kind;
        std::size_t rows;
        std::optional<NotFoundReason> reason;
    };
    const Case cases[] = {
        {"Hit", kHit, StepResult::Kind::Hit, 2, std::nullopt},
        {"HitWithAnUntitledRecordToo", Outcome(OutcomeKind::Records, {Titled(u"题名"), Titled(u"")}),
         StepResult::Kind::Hit, 1, std::nullopt},
        {"NothingFound", kMiss, StepResult::Kind::NotFound, 0, NotFoundReason::NotFound},
        {"RecordsNoneCutOut", Outcome(OutcomeKind::Records), StepResult::Kind::NotFound, 0,
         NotFoundReason::NotFound},
        {"OnlyUntitledRecords", Outcome(OutcomeKind::Records, {Titled(u""), u"damaged"}),
         StepResult::Kind::NotFound, 0, NotFoundReason::Untitled},
        {"FailedExchange", Outcome(OutcomeKind::Failed), StepResult::Kind::NotFound, 0,
         NotFoundReason::NoAnswer},
    };
    for (const Case& c : cases) {
        BatchRun run = Loaded({u"978-7-111-07919-4", u"next"});
        ASSERT_TRUE(run.Start());
        const StepResult step = run.Step(c.outcome);
        EXPECT_EQ(step.kind, c.kind) << c.name;
        EXPECT_EQ(step.hits, c.rows) << c.name;
        EXPECT_EQ(run.Position(), 1) << c.name;
        EXPECT_TRUE(run.Running()) << c.name;
        if (c.reason) {
            ASSERT_EQ(run.NotFound().size(), 1u) << c.name;
            EXPECT_EQ(run.NotFound()[0].entry, u"978-7-111-07919-4") << c.name;
            EXPECT_EQ(run.NotFound()[0].reason, *c.reason) << c.name;
        } else {
            EXPECT_TRUE(run.NotFound().empty()) << c.name;
        }
    }
}

// The hits the chain made when it decided on an answer are the ones the run lists: an answer's records
// are read once. The run gives them their entry and, for a catalogue's, its name.
TEST(BatchRun, TheHitsMadeWhenTheAnswerWasDecidedOnAreTheOnesListed) {
    SearchOutcome outcome = Outcome(OutcomeKind::Records, {TestRecords::kWorkedExample});
    outcome.source = u"联合目录";
    outcome.nameOnHits = true;
    Hits::Hit made;
    made.cells[Decode::kTitleColumn] = u"已读过的";
    outcome.hits = {made};
    outcome.hitsMade = true;
    Hits::HitList hits;
    BatchRun run = Loaded({u"9787111079194"});
    run.AddHitsTo(&hits);
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.Step(outcome).kind, StepResult::Kind::Hit);
    ASSERT_EQ(hits.Count(), 1u);
    EXPECT_EQ(hits.At(0).cells[Decode::kTitleColumn], u"已读过的");
    EXPECT_EQ(hits.At(0).from, u"9787111079194");
    EXPECT_EQ(hits.At(0).source, u"联合目录");
    EXPECT_EQ(hits.At(0).origin, Hits::Origin::BatchEntry);
}

TEST(BatchRun, ARefusalStopsTheRunAndSendsThatEntryAndEveryLaterOneToTheNotFoundList) {
    // Each of the service's three words stops the run the same way.
    for (const std::u16string word : {u"err0", u"err1", u"err2"}) {
        BatchRun run = Loaded({u"a", u"b", u"c", u"d", u"e"});
        ASSERT_TRUE(run.Start());
        run.Step(kHit);
        run.Step(kMiss);
        SearchOutcome refusal = Outcome(OutcomeKind::Refused);
        refusal.detail = word;
        const std::uint32_t generation = run.Generation();
        const StepResult step = run.Step(refusal);  // the third entry's answer is the word
        EXPECT_EQ(step.kind, StepResult::Kind::Stopped);
        EXPECT_EQ(step.message, u"对不起,用户名错误或余额不足,停止套录!");
        EXPECT_NE(run.Generation(), generation);
        EXPECT_FALSE(run.Running());
        EXPECT_FALSE(run.SetUp());
        EXPECT_EQ(run.Position(), 5);
        EXPECT_EQ(run.Total(), 5);
        EXPECT_EQ(NotFoundEntries(run), (std::vector<std::u16string>{u"b", u"c", u"d", u"e"}));
        EXPECT_EQ(run.NotFound()[1].reason, NotFoundReason::Refused);
        EXPECT_EQ(run.NextTick(), TickStep::Nothing);
        EXPECT_EQ(run.Step(kHit).kind, StepResult::Kind::Ignored);  // nothing more is taken
        EXPECT_EQ(run.NotFound().size(), 4u);
    }
}

// Stop sets position and total back to 0 but keeps both the not-found entry already recorded and
// the loaded list. A changed generation lets a caller notice that the run it was serving has
// ended.
TEST(BatchRun, AStopMidRunEndsItAndAnOutcomeArrivingAfterChangesNothing) {
    BatchRun run = Loaded({u"a", u"b", u"c"});
    ASSERT_TRUE(run.Start());
    run.Step(kMiss);
    const std::uint32_t tick = run.Generation();
    run.Stop();  // confirmed while the tick wrote its rows
    EXPECT_NE(run.Generation(), tick);
    EXPECT_EQ(run.Step(kMiss).kind, StepResult::Kind::Ignored);
    EXPECT_EQ(run.Position(), 0);
    EXPECT_EQ(run.Total(), 0);
    EXPECT_EQ(run.NotFound().size(), 1u);
    EXPECT_EQ(run.Pending().size(), 3u);  // the list stays for the next start
    // A paused run still takes the answer of the search under way when it was paused.
    ASSERT_TRUE(run.Start());
    run.Pause();
    EXPECT_EQ(run.Step(kMiss).kind, StepResult::Kind::NotFound);
    EXPECT_EQ(run.Position(), 1);
}

// Clear and Load have no effect while a run is going; a single x replacing the three entries would
// show up in the pending count.
TEST(BatchRun, AClearIsRefusedDuringARunAndEmptiesBothListsAfterIt) {
    BatchRun run = Loaded({u"a", u"b", u"c"});
    ASSERT_TRUE(run.Start());
    run.Step(kMiss);
    run.Clear();  // refused: the run goes on with its lists
    run.Load({u"x"});  // refused too
    EXPECT_EQ(run.Pending().size(), 3u);
    EXPECT_EQ(run.NotFound().size(), 1u);
    EXPECT_EQ(run.NextTick(), TickStep::Search);
    run.Stop();
    // Read after Stop, so the difference checked below comes from Clear alone, even with no run
    // going.
    const std::uint32_t before = run.Generation();
    run.Clear();
    EXPECT_NE(run.Generation(), before);
    EXPECT_TRUE(run.Pending().empty());
    EXPECT_TRUE(run.NotFound().empty());
    EXPECT_FALSE(run.Start());
}

TEST(BatchRun, ARunOfHitsMissesFailuresAndARefusalAccountsForEveryEntryOnce) {
    class Recorder final : public Batch::RunObserver {
      public:
        void RunChanged(const BatchRun&, RunEvent event, const StepResult* step) override {
            events.push_back(event);
            outcomes += step != nullptr;
        }
        std::vector<RunEvent> events;
        int outcomes = 0;
    } recorder;
    BatchRun run;
    run.Observe(&recorder);
    run.Load({u"hit", u"miss", u"down", u"hit2", u"refused", u"after"});
    ASSERT_TRUE(run.Start());
    std::size_t rows = 0;
    const SearchOutcome outcomes[] = {kHit, kMiss, Outcome(OutcomeKind::Failed), kHit,
                                      Outcome(OutcomeKind::Refused)};
    for (const SearchOutcome& outcome : outcomes) {
        ASSERT_EQ(run.NextTick(), TickStep::Search);
        rows += run.Step(outcome).hits;
    }
    EXPECT_EQ(rows, 4u);
    EXPECT_EQ(NotFoundEntries(run), (std::vector<std::u16string>{u"miss", u"down", u"refused", u"after"}));
    EXPECT_EQ(recorder.events,
              (std::vector<RunEvent>{RunEvent::Loaded, RunEvent::Started, RunEvent::Stepped, RunEvent::Stepped,
                                     RunEvent::Stepped, RunEvent::Stepped, RunEvent::Stepped}));
    EXPECT_EQ(recorder.outcomes, 5);
}

}  // namespace
