// A kind of source the program does not have, made here as a new one would be made (a class deriving
// from Search::Source, nothing else): the chain asks it after the first source, calls it off once an
// earlier source has a hit, and the batch run lists its hits named by it, without a change anywhere else.
#include "batch/BatchRun.h"
#include "hits/HitList.h"
#include "search/SourceChain.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

namespace {

using Search::OutcomeKind;
using Clock = std::chrono::steady_clock;

std::u16string Titled(const std::u16string& title) {
    return TestRecords::BuildRecord({{u"001", u"x"}, {u"200", u"1 " + TestRecords::Sub(u'a', title)}});
}

// A shelf of records by ISBN: answers at once, and its hits name it.
class Shelf final : public Search::Source {
  public:
    Shelf(std::u16string name, std::map<std::u16string, std::u16string> books)
        : name_(std::move(name)), books_(std::move(books)) {}
    std::u16string Name() const override { return name_; }
    Search::SearchOutcome Find(const Search::Query& query) const override {
        Search::SearchOutcome outcome;
        outcome.source = name_;
        outcome.nameOnHits = true;
        const auto book = books_.find(query.text);
        outcome.kind = book == books_.end() ? OutcomeKind::NothingFound : OutcomeKind::Records;
        if (book != books_.end())
            outcome.records = {Iso2709::Record::OfText(book->second, Decode::RecordEncoding::Gbk)};
        return outcome;
    }

  private:
    std::u16string name_;
    std::map<std::u16string, std::u16string> books_;
};

// A source that never answers, until it is called off.
class Silent final : public Search::Source {
  public:
    mutable std::atomic<bool> calledOff{false};
    std::u16string Name() const override { return u"无声"; }
    Search::SearchOutcome Find(const Search::Query& query) const override {
        const auto until = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < until && !(query.cancel && query.cancel->load()))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        calledOff = query.cancel && query.cancel->load();
        Search::SearchOutcome outcome;
        outcome.kind = calledOff ? OutcomeKind::Cancelled : OutcomeKind::Failed;
        return outcome;
    }
    bool HeedsCancel() const override { return true; }
};

TEST(AddedSource, TheChainAndTheBatchRunTakeANewKindOfSourceAsTheyTakeTheCatalogues) {
    const Shelf first(u"首选", {});
    const auto shelf = std::make_shared<Shelf>(u"书架", std::map<std::u16string, std::u16string>{
                                                            {u"9787111079194", Titled(u"书架上的书")}});
    const auto silent = std::make_shared<Silent>();
    const Search::SourceChain chain(first, {shelf, silent});
    EXPECT_TRUE(chain.HeedsCancel());

    Batch::BatchRun run;
    Hits::HitList hits;
    run.AddHitsTo(&hits);
    run.Load({u"9787111079194", u"9780000000002"});
    ASSERT_TRUE(run.Start());
    const auto started = Clock::now();
    const Batch::StepResult found = run.Step(chain.Find({Search::SearchKind::Isbn, run.Entry(), 399}));
    // The silent source after the one with the hit is called off, not waited for.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
    EXPECT_TRUE(silent->calledOff);
    EXPECT_EQ(found.kind, Batch::StepResult::Kind::Hit);
    EXPECT_EQ(found.source, u"书架");
    ASSERT_EQ(hits.Count(), 1u);
    EXPECT_EQ(hits.At(0).cells[Decode::kTitleColumn], u"书架上的书");
    EXPECT_EQ(hits.At(0).source, u"书架");
    EXPECT_EQ(hits.At(0).from, u"9787111079194");

    // An entry nobody has: called off by the cataloguer while the silent source is asked.
    std::atomic<bool> cancel{false};
    std::thread stopper([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    Search::Query query{Search::SearchKind::Isbn, run.Entry(), 399};
    query.cancel = &cancel;
    const Search::SearchOutcome none = chain.Find(query);
    stopper.join();
    EXPECT_EQ(none.kind, OutcomeKind::Cancelled);
    EXPECT_EQ(run.Step(none).kind, Batch::StepResult::Kind::Ignored);  // asked again when the run goes on
    EXPECT_EQ(run.Position(), 1);
}

}  // namespace
