// A batch run whose entries the record service lacks are asked of public catalogues: the stand-in record
// service first, then two listeners of a real Zebra server, entry by entry, with no window.
#include "CatalogueServer.h"
#include "Launcher.h"
#include "batch/BatchRun.h"
#include "hits/HitList.h"
#include "search/PaidService.h"
#include "search/RecordLimit.h"
#include "search/SourceChain.h"
#include "search/Sources.h"
#include "service/Session.h"
#include "support/Loopback.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using CatalogueServer::Charset;

Catalogue::Target Target(const CatalogueServer::Launcher& server, Charset charset, const char* name) {
    Catalogue::Target target = server.Target(charset, name);
    target.timeoutSeconds = 5;
    return target;
}

class BatchFallbackTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        service_ = std::make_unique<RecordService::Launcher>(
            std::vector<std::string>{"--answer", "9787111000042=status500", "--answer", "9787111000035=err1"});
        catalogue_ = std::make_unique<CatalogueServer::Launcher>();
    }
    static void TearDownTestSuite() {
        service_.reset();
        catalogue_.reset();
    }

    void SetUp() override {
        session_.SetServiceBaseUrl(TestLoopback::Text(service_->Url()));
        session_.SetCredentials(u"demo", u"demo");
    }

    // Runs the list to its end through the chain; gives the titles of the hits' rows in order.
    std::vector<std::u16string> RunThrough(Batch::BatchRun& run, const std::vector<std::u16string>& entries) {
        const Search::PaidService paid(session_, Search::PaidService::Exchange::Batch);
        const Search::SourceChain chain(paid, Search::CataloguesOf({Target(*catalogue_, Charset::Utf8, "甲"),
                                               Target(*catalogue_, Charset::Gbk, "乙")}));
        run.Load(entries);
        EXPECT_TRUE(run.Start());
        std::vector<std::u16string> titles;
        Hits::HitList hits;
        run.AddHitsTo(&hits);
        while (run.NextTick() == Batch::TickStep::Search) {
            const Search::SearchOutcome outcome =
                chain.Find({Search::SearchKind::Isbn, run.Entry(), Search::kBatchRecordLimit});
            const std::size_t before = hits.Count();
            run.Step(outcome);
            for (std::size_t i = before; i < hits.Count(); ++i)
                titles.push_back(outcome.source + u"|" + hits.At(i).cells[Decode::kTitleColumn]);
        }
        return titles;
    }

    static std::unique_ptr<RecordService::Launcher> service_;
    static std::unique_ptr<CatalogueServer::Launcher> catalogue_;
    Service::Session session_;
};

std::unique_ptr<RecordService::Launcher> BatchFallbackTest::service_;
std::unique_ptr<CatalogueServer::Launcher> BatchFallbackTest::catalogue_;

TEST_F(BatchFallbackTest, EntriesOnlyTheCataloguesHoldAreFoundInListOrderAndTheRestAreNotFoundWithTheSourcesAsked) {
    Batch::BatchRun run;
    const std::vector<std::u16string> titles =
        RunThrough(run, {u"978-7-111-07919-4", u"9780262046305", u"9780000000002", u"978-7-5428-0001-5",
                         u"9787111000042", u"9782070360024"});
    EXPECT_EQ(titles, (std::vector<std::u16string>{
                          u"检索服务器|数据结构与算法分析",
                          u"甲|Metadata for digital collections",
                          u"甲|敦煌壁画艺术研究",
                          u"甲|E\u0301tudes sur le roman",
                      }));
    ASSERT_EQ(run.NotFound().size(), 2u);
    EXPECT_EQ(run.NotFound()[0].entry, u"9780000000002");
    using Heard = Search::AskedSource::Heard;
    EXPECT_EQ(run.NotFound()[0].asked, (std::vector<Search::AskedSource>{
                                           {u"检索服务器", Heard::Nothing}, {u"甲", Heard::Nothing}, {u"乙", Heard::Nothing}}));
    EXPECT_EQ(run.NotFound()[1].entry, u"9787111000042");
    EXPECT_EQ(run.NotFound()[1].reason, Batch::NotFoundReason::NoAnswer);
    EXPECT_EQ(run.NotFound()[1].asked, (std::vector<Search::AskedSource>{
                                           {u"检索服务器", Heard::NoAnswer}, {u"甲", Heard::Nothing}, {u"乙", Heard::Nothing}}));
}

TEST_F(BatchFallbackTest, TheServicesWordStillStopsTheRunWithoutAskingTheCatalogues) {
    Batch::BatchRun run;
    RunThrough(run, {u"9787111000035", u"9780262046305"});
    ASSERT_EQ(run.NotFound().size(), 2u);
    EXPECT_EQ(run.NotFound()[1].reason, Batch::NotFoundReason::Refused);
    EXPECT_TRUE(run.NotFound()[0].asked.empty());
    EXPECT_FALSE(run.SetUp());
}

}  // namespace
