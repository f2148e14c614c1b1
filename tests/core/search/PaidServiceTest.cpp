// The paid record service as a source: what each answer body means as an outcome, and real searches
// against the stand-in service (records, none, the service's words, a failed status, no service at all).
#include "Launcher.h"
#include "search/PaidService.h"
#include "search/RecordLimit.h"
#include "service/Session.h"
#include "support/Loopback.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Search::OutcomeKind;
using Search::PaidService;
using Search::SearchKind;

TEST(PaidServiceOutcome, EachAnswerBodyMeansOneKindOfOutcome) {
    struct Case {
        const char* name;
        std::u16string failure;
        std::u16string body;
        OutcomeKind kind;
        std::size_t records;
        std::u16string message;
        std::u16string stopMessage;
    };
    const Case cases[] = {
        {"Empty", u"", u"", OutcomeKind::NothingFound, 0, u"对不起,未命中任何数据!", u""},
        {"EmptyList", u"", u"[]", OutcomeKind::NothingFound, 0, u"对不起,未命中任何数据!", u""},
        {"DatabaseError", u"", u"err0", OutcomeKind::Refused, 0, u"对不起,数据库连接错误!",
         u"对不起,数据库连接错误,停止套录!"},
        {"UserOrBalance", u"", u"err1", OutcomeKind::Refused, 0, u"对不起,用户名错误或余额不足!",
         u"对不起,用户名错误或余额不足,停止套录!"},
        {"PasswordOrBalance", u"", u"err2", OutcomeKind::Refused, 0, u"对不起,密码错误或余额不足!",
         u"对不起,密码错误或余额不足,停止套录!"},
        // Anything else is records: the batch lists an entry with none cut out as not found.
        {"OtherWord", u"", u"err9", OutcomeKind::Records, 0, u"", u""},
        {"Garbage", u"", u"<html>busy</html>", OutcomeKind::Records, 0, u"", u""},
        {"Records", u"", u"[{\"marcnr\":\"x\\u001e\"},{\"marcnr\":\"y\\u001e\"}]", OutcomeKind::Records, 2, u"",
         u""},
        {"FailedExchange", u"HTTP 500", u"", OutcomeKind::Failed, 0,
         u"对不起,无法连接检索服务器或服务器没有应答,请稍后重试!", u""},
    };
    for (const Case& c : cases) {
        const Search::SearchOutcome outcome = Search::PaidServiceOutcome(c.failure, c.body);
        EXPECT_EQ(outcome.kind, c.kind) << c.name;
        EXPECT_EQ(outcome.records.size(), c.records) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
        EXPECT_EQ(outcome.stopMessage, c.stopMessage) << c.name;
    }
    EXPECT_EQ(Search::PaidServiceOutcome(u"", u"err1").detail, u"err1");
    EXPECT_EQ(Search::PaidServiceOutcome(u"HTTP 500", u"").detail, u"HTTP 500");
}

class PaidServiceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        service_ = std::make_unique<RecordService::Launcher>(
            std::vector<std::string>{"--answer", "9787111000035=err1", "--answer", "9787111000042=status500"});
    }
    static void TearDownTestSuite() { service_.reset(); }

    Search::SearchOutcome Find(PaidService::Exchange exchange, SearchKind kind, std::u16string text,
                               long long limit = 10, const std::string& url = service_->Url()) {
        Service::Session session;
        session.SetServiceBaseUrl(TestLoopback::Text(url));
        session.SetCredentials(u"demo", u"demo");
        const PaidService source(session, exchange);
        return source.Find({kind, std::move(text), limit});
    }

    static std::unique_ptr<RecordService::Launcher> service_;
};

std::unique_ptr<RecordService::Launcher> PaidServiceTest::service_;

TEST_F(PaidServiceTest, RecordsNoneAndTheServicesWordsComeBackAsOutcomes) {
    const auto single = PaidService::Exchange::Single;
    const Search::SearchOutcome hit = Find(single, SearchKind::Title, u"学", 3);
    EXPECT_EQ(hit.kind, OutcomeKind::Records);
    EXPECT_EQ(hit.records.size(), 3u);
    EXPECT_EQ(hit.source, u"检索服务器");
    EXPECT_EQ(Find(single, SearchKind::Isbn, u"9780000000002").kind, OutcomeKind::NothingFound);
    EXPECT_EQ(Find(single, SearchKind::SeriesTitle, u"不存在的丛书").kind, OutcomeKind::NothingFound);

    const auto batch = PaidService::Exchange::Batch;
    EXPECT_EQ(Find(batch, SearchKind::Isbn, u"978-7-111-07919-4", Search::kBatchRecordLimit).kind,
              OutcomeKind::Records);
    const Search::SearchOutcome refused = Find(batch, SearchKind::Isbn, u"9787111000035");
    EXPECT_EQ(refused.kind, OutcomeKind::Refused);
    EXPECT_EQ(refused.detail, u"err1");
    const Search::SearchOutcome failed = Find(batch, SearchKind::Isbn, u"9787111000042");
    EXPECT_EQ(failed.kind, OutcomeKind::Failed);
    EXPECT_EQ(failed.detail, u"HTTP 500");
}

TEST_F(PaidServiceTest, NoServiceIsAFailedExchangeWhoseReasonHoldsNoPassword) {
    const std::string closed = "http://127.0.0.1:" + std::to_string(TestLoopback::ClosedPort()) + "/app/";
    const Search::SearchOutcome outcome =
        Find(PaidService::Exchange::Single, SearchKind::Isbn, u"9787111079194", 10, closed);
    EXPECT_EQ(outcome.kind, OutcomeKind::Failed);
    EXPECT_FALSE(outcome.detail.empty());
    EXPECT_EQ(outcome.detail.find(u"pwd"), std::u16string::npos);
    EXPECT_EQ(outcome.message, u"对不起,无法连接检索服务器或服务器没有应答,请稍后重试!");
}

}  // namespace
