// The batch run's rules without windows: ticks, start, stop, pause, abort, what an answer means, and the
// progress texts.
#include "batch/BatchRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Batch::BatchRun;
using Batch::EntryOutcome;
using Batch::TickStep;

TEST(BatchRun, WorkedExampleOfThreeEntriesGivesTheseTextsAndThenFinishes) {
    BatchRun run;
    ASSERT_TRUE(run.Start(3));
    const char16_t* bars[] = {u"已处理1条ISBN，进度：33.33%", u"已处理2条ISBN，进度：66.67%",
                              u"已处理3条ISBN，进度：100.00%"};
    const char16_t* lines[] = {u"批处理信息:进度[1/3]", u"批处理信息:进度[2/3]", u"批处理信息:进度[3/3]"};
    for (int tick = 0; tick < 3; ++tick) {
        ASSERT_EQ(run.NextTick(3), TickStep::Search) << tick;
        EXPECT_EQ(run.Position(), tick);
        run.Advance();
        EXPECT_EQ(Batch::ProgressLine(run.Position(), run.Total()), lines[tick]);
        EXPECT_EQ(Batch::ProgressBarText(run.Position(), run.Total()), bars[tick]);
    }
    EXPECT_EQ(run.NextTick(3), TickStep::Finish);
    run.Finish();
    EXPECT_FALSE(run.Running());
    EXPECT_EQ(run.Total(), 0);
    EXPECT_EQ(run.NextTick(3), TickStep::Nothing);
}

TEST(BatchRun, PercentageIsTwoDecimalsWithHalvesAwayFromZero) {
    const std::tuple<int, int, std::u16string> cases[] = {
        {1, 3, u"33.33%"},    {2, 3, u"66.67%"},    {3, 3, u"100.00%"}, {0, 5, u"0.00%"},
        {1, 32, u"3.13%"},    {1, 8, u"12.50%"},    {1, 400, u"0.25%"}, {1, 80000, u"0.00%"},
        {1, 40000, u"0.00%"}, {1, 20000, u"0.01%"}, {7, 7, u"100.00%"},
    };
    for (const auto& [position, total, text] : cases)
        EXPECT_EQ(Batch::Percentage(position, total), text) << position << "/" << total;
    EXPECT_EQ(Batch::NotFoundCountText(0), u"NOTFOUND:0条");
    EXPECT_EQ(Batch::NotFoundCountText(12), u"NOTFOUND:12条");
}

TEST(BatchRun, PausedTicksDoNothingStopStartsAgainAtTheFirstEntry) {
    BatchRun run;
    EXPECT_FALSE(run.Start(0));  // an empty list starts nothing
    EXPECT_EQ(run.NextTick(0), TickStep::Nothing);
    ASSERT_TRUE(run.Start(5));
    run.Advance();
    run.Advance();
    run.Pause();
    EXPECT_EQ(run.NextTick(5), TickStep::Nothing);
    EXPECT_TRUE(run.SetUp());
    run.Resume();
    EXPECT_EQ(run.NextTick(5), TickStep::Search);
    EXPECT_EQ(run.Position(), 2);  // the next entry after the last one searched
    run.Stop();
    EXPECT_FALSE(run.SetUp());
    EXPECT_EQ(run.NextTick(5), TickStep::Nothing);
    ASSERT_TRUE(run.Start(5));
    EXPECT_EQ(run.Position(), 0);
}

TEST(BatchRun, AStopDuringATickEndsThatTicksRunAndNoPositionPassesTheTotal) {
    BatchRun run;
    ASSERT_TRUE(run.Start(3));
    const std::uint32_t tick = run.Generation();
    run.Stop();  // confirmed while the tick wrote its rows
    EXPECT_NE(run.Generation(), tick);
    run.Advance();  // a tick that advanced anyway would show 1 of 0
    EXPECT_EQ(run.Position(), 0);
    EXPECT_EQ(run.Total(), 0);
    // Starting again, finishing, aborting and clearing each end the run a tick began under, too.
    ASSERT_TRUE(run.Start(3));
    for (const auto end : {+[](BatchRun& r) { r.Finish(); }, +[](BatchRun& r) { (void)r.Abort(); },
                           +[](BatchRun& r) { r.ClearTotal(); }}) {
        const std::uint32_t before = run.Generation();
        end(run);
        EXPECT_NE(run.Generation(), before);
        EXPECT_LE(run.Position(), run.Total());
    }
}

TEST(BatchRun, AbortSendsTheEntryAndAllLaterOnesAndEndsAtTheTotal) {
    BatchRun run;
    ASSERT_TRUE(run.Start(5));
    run.Advance();
    run.Advance();  // the third entry's answer is an error word
    EXPECT_EQ(run.Abort(), 2);
    EXPECT_FALSE(run.Running());
    EXPECT_EQ(run.Position(), 5);
    EXPECT_EQ(run.Total(), 5);
    EXPECT_EQ(Batch::ProgressLine(run.Position(), run.Total()), u"批处理信息:进度[5/5]");
    EXPECT_EQ(run.NextTick(5), TickStep::Nothing);
    EXPECT_FALSE(run.SetUp());
}

TEST(BatchRun, AListShorterThanTheRunEndsItInsteadOfSearchingPastTheEnd) {
    BatchRun run;
    ASSERT_TRUE(run.Start(4));
    run.Advance();
    EXPECT_EQ(run.NextTick(1), TickStep::Finish);  // reloaded with one entry during the run
    EXPECT_EQ(run.NextTick(0), TickStep::Finish);  // cleared during the run
}

struct OutcomeCase {
    const char* name;
    bool failed;
    std::u16string body;
    EntryOutcome outcome;
};

TEST(BatchRun, AnswersMeanForTheirEntry) {
    const OutcomeCase cases[] = {
        {"Empty", false, u"", EntryOutcome::NotFound},
        {"EmptyList", false, u"[]", EntryOutcome::NotFound},
        {"DatabaseError", false, u"err0", EntryOutcome::Abort},
        {"UserOrBalance", false, u"err1", EntryOutcome::Abort},
        {"PasswordOrBalance", false, u"err2", EntryOutcome::Abort},
        {"OtherWordWithoutSeparator", false, u"err9", EntryOutcome::NotFound},
        {"Garbage", false, u"<html>busy</html>", EntryOutcome::NotFound},
        {"Records", false, u"[{\"marcnr\":\"x\\u001e\"}]", EntryOutcome::Records},
        {"FailedExchange", true, u"", EntryOutcome::ExchangeFailed},
    };
    for (const OutcomeCase& c : cases)
        EXPECT_EQ(Batch::OutcomeOf(c.failed, c.body), c.outcome) << c.name;
}

}  // namespace
