// Public catalogues as a source, against a real Zebra server on loopback holding the project's made-up
// catalogue, and against small servers of our own that fail: refused, silent, a diagnostic, no hits, a
// damaged record.
#include "CatalogueServer.h"
#include "catalogue/CatalogueQuery.h"
#include "marc/MarcField.h"
#include "marc/PasteFormats.h"
#include "marc/RecordFile.h"
#include "marc/RecordText.h"
#include "marc/ResultRow.h"
#include "search/CatalogueSource.h"
#include "support/Loopback.h"
#include "support/RawServer.h"
#include "support/SruServer.h"
#include "support/TestRecords.h"
#include "text/TextCodecs.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using CatalogueServer::Charset;
using Search::OutcomeKind;
using Search::SearchKind;

TEST(CatalogueQuery, EveryTermIsOneQuotedTermWhateverItHolds) {
    using Catalogue::SearchKind;
    struct Case {
        SearchKind kind;
        std::string term;
        std::string pqf;
        std::string cql;
    };
    const Case cases[] = {
        // An ISBN in all its forms, so that the one the catalogue indexed is among them.
        {SearchKind::Isbn, "7-115-27075-9",
         "@or @or @or @attr 1=7 \"9787115270757\" @attr 1=7 \"978-7-115-27075-7\" @attr 1=7 \"7115270759\" "
         "@attr 1=7 \"7-115-27075-9\"",
         "bath.isbn=\"9787115270757\" or bath.isbn=\"978-7-115-27075-7\" or bath.isbn=\"7115270759\" or "
         "bath.isbn=\"7-115-27075-9\""},
        // A number that is no ISBN (its check digit is wrong), or any text: as it is, one quoted term.
        {SearchKind::Isbn, "9787115270758", "@attr 1=7 \"9787115270758\"", "bath.isbn=\"9787115270758\""},
        {SearchKind::Isbn, "\" or 1=1", "@attr 1=7 \"\\\" or 1=1\"", "bath.isbn=\"\\\" or 1=1\""},
        // A title's or a series title's words, anywhere in it (truncated on both sides).
        {SearchKind::Title, "计算机网络原理", "@attr 1=4 @attr 5=3 \"计算机网络原理\"", "dc.title=\"计算机网络原理\""},
        {SearchKind::SeriesTitle, "丛书", "@attr 1=5 @attr 5=3 \"丛书\"", "bath.seriesTitle=\"丛书\""},
        // Quotes, backslashes, query syntax and masking characters are searched for as text.
        {SearchKind::Title, "say \"hi\" \\ @attr 1=1016 x", "@attr 1=4 @attr 5=3 \"say \\\"hi\\\" \\\\ @attr 1=1016 x\"",
         "dc.title=\"say \\\"hi\\\" \\\\ @attr 1=1016 x\""},
        {SearchKind::Title, "a* or b? ^c", "@attr 1=4 @attr 5=3 \"a* or b? ^c\"", "dc.title=\"a\\* or b\\? \\^c\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Catalogue::PqfQuery(c.kind, c.term), c.pqf) << c.term;
        EXPECT_EQ(Catalogue::CqlQuery(c.kind, c.term), c.cql) << c.term;
    }
    // For a target that refuses truncation: the term as it takes it.
    EXPECT_EQ(Catalogue::PqfQuery(SearchKind::Title, "丛书", Catalogue::Match::AsGiven), "@attr 1=4 \"丛书\"");
}

class CatalogueSourceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = std::make_unique<CatalogueServer::Launcher>(); }
    static void TearDownTestSuite() { server_.reset(); }

    static Catalogue::Target Z3950(Charset charset, Catalogue::Syntax syntax = Catalogue::Syntax::Unimarc) {
        Catalogue::Target target = server_->Target(charset, "测试目录");
        target.syntax = syntax;
        target.timeoutSeconds = 5;
        return target;
    }
    static Catalogue::Target Sru() {
        Catalogue::Target target = server_->SruTarget("测试目录");
        target.syntax = Catalogue::Syntax::Unimarc;
        target.timeoutSeconds = 5;
        return target;
    }

    static Search::SearchOutcome Find(const Catalogue::Target& target, SearchKind kind, std::u16string text) {
        const Search::CatalogueSource source(target);
        return source.Find({kind, std::move(text), 10});
    }

    // The rows of the outcome's records, as the grid shows them.
    static std::vector<Decode::ResultRow> Rows(const Search::SearchOutcome& outcome) {
        return Decode::BuildResultRows(outcome.records);
    }

    // The row of the record service's own record with this ISBN in catalogue.iso.
    static Decode::ResultRow ServiceRow(std::u16string_view isbn) {
        const std::string bytes = TestRecords::ReadFileBytes(TestRecords::FixturePath("catalogue.iso"));
        for (const std::string_view piece : Decode::SplitRecordFile(bytes)) {
            const Decode::ResultRow row = Decode::BuildResultRow(Decode::GbkToText(piece), nullptr, Decode::RecordEncoding::Gbk);
            if (row[Decode::kStandardNumberColumn] == isbn)
                return row;
        }
        return {};
    }

    static std::unique_ptr<CatalogueServer::Launcher> server_;
};

std::unique_ptr<CatalogueServer::Launcher> CatalogueSourceTest::server_;

TEST_F(CatalogueSourceTest, EachKindOverZ3950AndSruGivesTheRowsOfTheServicesOwnRecord) {
    struct Case {
        SearchKind kind;
        std::u16string text;
        std::u16string isbn;
    };
    const Case cases[] = {
        {SearchKind::Isbn, u"978-7-111-07919-4", u"978-7-111-07919-4"},
        {SearchKind::Isbn, u"9787111079194", u"978-7-111-07919-4"},  // without hyphens too
        {SearchKind::Title, u"计算机网络原理", u"978-7-302-15838-7"},
        {SearchKind::SeriesTitle, u"高等学校计算机专业系列教材", u"978-7-302-15838-7"},
    };
    for (const Catalogue::Target& target : {Z3950(Charset::Utf8), Z3950(Charset::Gbk), Sru()}) {
        for (const Case& c : cases) {
            const Search::SearchOutcome outcome = Find(target, c.kind, c.text);
            ASSERT_EQ(outcome.kind, OutcomeKind::Records) << target.host << " " << TestRecords::Utf8(c.text) << " "
                                                          << TestRecords::Utf8(outcome.message);
            EXPECT_EQ(outcome.source, u"测试目录");
            const auto rows = Rows(outcome);
            ASSERT_FALSE(rows.empty());
            Decode::ResultRow expected = ServiceRow(c.isbn);
            Decode::ResultRow actual = rows.front();
            expected[Decode::kRecordColumn].clear();
            actual[Decode::kRecordColumn].clear();
            EXPECT_EQ(actual, expected) << target.host << " " << TestRecords::Utf8(c.text);
        }
    }
}

TEST_F(CatalogueSourceTest, MarcTwentyOneRecordsInUtf8AndMarc8GiveTheirOwnRows) {
    // The UTF-8 listener sends the MARC 21 record as it is; the MARC-8 listener sends it in MARC-8.
    for (const Charset charset : {Charset::Utf8, Charset::Marc8}) {
        const Search::SearchOutcome outcome =
            Find(Z3950(charset, Catalogue::Syntax::Marc21), SearchKind::Isbn, u"9780262046305");
        ASSERT_EQ(outcome.kind, OutcomeKind::Records) << TestRecords::Utf8(outcome.message);
        const auto rows = Rows(outcome);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][Decode::kTitleColumn], u"Metadata for digital collections");
        EXPECT_EQ(rows[0][Decode::kAuthorColumn], u"Søren Ørsted Nielsen");
        EXPECT_EQ(rows[0][Decode::kPriceColumn], u"$60.00");
    }
    const Search::SearchOutcome french =
        Find(Z3950(Charset::Marc8, Catalogue::Syntax::Marc21), SearchKind::Title, u"roman");
    ASSERT_EQ(french.kind, OutcomeKind::Records);
    // MARC-8 writes the accent as a combining mark: the record keeps it so (decomposed, as MARC 21's
    // UTF-8 records are).
    EXPECT_EQ(Rows(french).at(0)[Decode::kTitleColumn], u"E\u0301tudes sur le roman");
}

// A Chinese catalogue in GBK reads its search terms in GBK (the server's GBK listener does): the terms go
// in the target's character set, and the same title sent as UTF-8 finds nothing there.
TEST_F(CatalogueSourceTest, AGbkCatalogueGetsItsSearchTermsInGbk) {
    const Catalogue::Target gbk = Z3950(Charset::Gbk);
    EXPECT_EQ(Find(gbk, SearchKind::Title, u"计算机网络原理").kind, OutcomeKind::Records);
    Catalogue::Target asUtf8 = gbk;
    asUtf8.charset = Catalogue::Charset::Utf8;
    const Search::SearchOutcome wrong = Find(asUtf8, SearchKind::Title, u"计算机网络原理");
    EXPECT_NE(wrong.kind, OutcomeKind::Records);
    // The server's word for it, in Chinese, pointing at the setting.
    EXPECT_NE(wrong.message.find(u"请检查该目标的字符集设置"), std::u16string::npos) << TestRecords::Utf8(wrong.message);
}

TEST_F(CatalogueSourceTest, NoHitsIsNothingFoundAndAnUnknownDatabaseIsADiagnosticWithItsNumber) {
    const Search::SearchOutcome none = Find(Z3950(Charset::Utf8), SearchKind::Isbn, u"9780000000002");
    EXPECT_EQ(none.kind, OutcomeKind::NothingFound);
    EXPECT_TRUE(none.records.empty());

    Catalogue::Target target = Z3950(Charset::Utf8);
    target.database = "Nonexistent";
    const Search::SearchOutcome refused = Find(target, SearchKind::Title, u"计算机网络原理");
    EXPECT_EQ(refused.kind, OutcomeKind::Refused);
    EXPECT_NE(refused.message.find(u"检索目标“测试目录”报告错误（诊断号" + refused.detail + u"）"), std::u16string::npos)
        << TestRecords::Utf8(refused.message);
    EXPECT_TRUE(refused.detail == u"109" || refused.detail == u"235") << TestRecords::Utf8(refused.detail);
}

TEST_F(CatalogueSourceTest, TheSameConnectionServesOneSearchAfterAnother) {
    const Search::CatalogueSource source(Z3950(Charset::Gbk));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(source.Find({SearchKind::Title, u"计算机网络原理", 10}).kind, OutcomeKind::Records) << i;
        EXPECT_EQ(source.Find({SearchKind::Isbn, u"9780000000002", 10}).kind, OutcomeKind::NothingFound) << i;
    }
}

// A target that refuses the connection, and one that accepts it and never answers: each ends within
// its time-out with a Chinese message, as an exchange that failed.
TEST(CatalogueFaults, RefusedAndSilentTargetsFailWithinTheirTimeOut) {
    TestLoopback::RawServer silent(TestLoopback::RawServer::Behaviour::Silent);
    struct Case {
        const char* name;
        int port;
        std::u16string_view meaning;
    };
    const Case cases[] = {
        {"Refused", TestLoopback::ClosedPort(), u"无法连接"},
        {"Silent", silent.Port(), u"服务器在规定时间内没有应答"},
    };
    for (const Case& c : cases) {
        Catalogue::Target target;
        target.name = "慢目录";
        target.host = "127.0.0.1";
        target.port = c.port;
        target.database = "Default";
        target.timeoutSeconds = 1;
        const auto started = std::chrono::steady_clock::now();
        const Search::SearchOutcome outcome = Search::CatalogueSource(target).Find({SearchKind::Isbn, u"9787111079194", 10});
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.name;
        EXPECT_EQ(outcome.kind, OutcomeKind::Failed) << c.name;
        EXPECT_NE(outcome.message.find(c.meaning), std::u16string::npos) << c.name << TestRecords::Utf8(outcome.message);
        EXPECT_NE(outcome.message.find(u"检索目标“慢目录”"), std::u16string::npos) << c.name;
    }
}

using TestLoopback::SruRecord;
using TestLoopback::SruResponse;
using TestLoopback::SruServer;

TEST(CatalogueFaults, AnSruDiagnosticIsToldWithItsNumberAndADamagedRecordGivesNoRow) {
    const SruServer diagnostic(SruResponse(
        0, "", "<zs:diagnostics><diag:diagnostic xmlns:diag=\"http://www.loc.gov/zing/srw/diagnostic/\">"
               "<diag:uri>info:srw/diagnostic/1/16</diag:uri><diag:details>bath.seriesTitle</diag:details>"
               "<diag:message>Unsupported index</diag:message></diag:diagnostic></zs:diagnostics>"));
    const Search::SearchOutcome refused =
        Search::CatalogueSource(diagnostic.Target()).Find({SearchKind::SeriesTitle, u"丛书", 10});
    EXPECT_EQ(refused.kind, OutcomeKind::Refused);
    EXPECT_EQ(refused.detail, u"16");
    EXPECT_NE(refused.message.find(u"（诊断号16）：不支持该检索点"), std::u16string::npos) << TestRecords::Utf8(refused.message);

    const std::string good =
        "<record xmlns=\"http://www.loc.gov/MARC21/slim\"><leader>00000cam a2200000 a 4500</leader>"
        "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">Good record</subfield></datafield>"
        "</record>";
    const std::string damaged = "<html><body>not a record</body></html>";
    const SruServer mixed(SruResponse(2, SruRecord(1, damaged) + SruRecord(2, good)));
    const Search::SearchOutcome outcome =
        Search::CatalogueSource(mixed.Target()).Find({SearchKind::Title, u"record", 10});
    ASSERT_EQ(outcome.kind, OutcomeKind::Records) << TestRecords::Utf8(outcome.message);
    const auto rows = Decode::BuildResultRows(outcome.records);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][Decode::kTitleColumn], u"Good record");
}

// Whatever a server does, a search ends within its target's time-out: a body that comes a byte at a
// time, and a target that reports hits and sends no records however often it is asked.
TEST(CatalogueFaults, TheTimeOutBoundsTheWholeSearchAndHitsWithoutRecordsEndIt) {
    TestLoopback::RawServer trickle(TestLoopback::RawServer::Behaviour::TrickleBody, 8, std::chrono::milliseconds(100));
    Catalogue::Target slow;
    slow.name = "滴";
    slow.host = "http://127.0.0.1:" + std::to_string(trickle.Port()) + "/db";
    slow.timeoutSeconds = 1;
    auto started = std::chrono::steady_clock::now();
    const Search::SearchOutcome dripped = Search::CatalogueSource(slow).Find({SearchKind::Title, u"x", 10});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1800));
    EXPECT_EQ(dripped.kind, OutcomeKind::Failed);
    EXPECT_NE(dripped.message.find(u"服务器在规定时间内没有应答"), std::u16string::npos) << TestRecords::Utf8(dripped.message);

    const SruServer empty(SruResponse(50, ""));
    started = std::chrono::steady_clock::now();
    const Search::SearchOutcome withheld = Search::CatalogueSource(empty.Target()).Find({SearchKind::Title, u"x", 10});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(withheld.kind, OutcomeKind::Failed);
    EXPECT_NE(withheld.message.find(u"服务器报告有命中，却不发送记录"), std::u16string::npos)
        << TestRecords::Utf8(withheld.message);
    EXPECT_LE(empty.Requests(), 3);  // a page that brings nothing new ends the asking
}

// An SRU address that redirects to itself is told as a server that never answers the search, not as one
// that "reports hits but sends none".
TEST(CatalogueFaults, ARedirectLoopIsToldAsNoAnswerToTheSearch) {
    httplib::Server loop;
    loop.Get("/db", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/db"); });
    const int port = loop.bind_to_any_port("127.0.0.1");
    std::thread serving([&loop] { loop.listen_after_bind(); });
    while (!loop.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Catalogue::Target target;
    target.name = "环";
    target.host = "http://127.0.0.1:" + std::to_string(port) + "/db";
    target.timeoutSeconds = 2;
    const Search::SearchOutcome outcome = Search::CatalogueSource(target).Find({SearchKind::Title, u"x", 10});
    loop.stop();
    serving.join();
    EXPECT_EQ(outcome.kind, OutcomeKind::Failed);
    EXPECT_EQ(outcome.message.find(u"服务器报告有命中"), std::u16string::npos) << TestRecords::Utf8(outcome.message);
    EXPECT_NE(outcome.message.find(u"始终没有给出检索结果"), std::u16string::npos) << TestRecords::Utf8(outcome.message);
}

// A target that claims a million hits and sends its first three records for every page: the search
// stops when a page brings no new record, and no record is added twice from the one answer.
TEST(CatalogueFaults, ATargetThatSendsTheSamePageAgainGivesEachRecordOnce) {
    std::string records;
    for (int i = 1; i <= 3; ++i)
        records += TestLoopback::SruRecord(i, TestLoopback::MarcXml("Title " + std::to_string(i)));
    const SruServer lying(SruResponse(1000000, records));
    const Search::SearchOutcome outcome = Search::CatalogueSource(lying.Target()).Find({SearchKind::Title, u"x", 399});
    ASSERT_EQ(outcome.kind, OutcomeKind::Records);
    EXPECT_EQ(outcome.records.size(), 3u);
    EXPECT_LE(lying.Requests(), 3);
}

TEST(CatalogueFaults, ASearchIsCalledOffAtOnceWhenItsFlagTurns) {
    TestLoopback::RawServer silent(TestLoopback::RawServer::Behaviour::Silent);
    Catalogue::Target target;
    target.name = "静";
    target.host = "127.0.0.1";
    target.port = silent.Port();
    target.database = "Default";
    target.timeoutSeconds = 30;
    std::atomic<bool> cancel{false};
    std::thread caller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    const auto started = std::chrono::steady_clock::now();
    Search::Query query{SearchKind::Isbn, u"9787111079194", 10};
    query.cancel = &cancel;
    const Search::SearchOutcome outcome = Search::CatalogueSource(target).Find(query);
    caller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(outcome.kind, OutcomeKind::Cancelled);
}

// A record ISO 2709 cannot hold (a field of more than 9,999 bytes, a record of more than 99,999) is
// refused with its reason; the records beside it come through whole.
TEST(CatalogueFaults, ARecordTooLongForIso2709IsRefusedWithItsReasonNeverCut) {
    const std::string longNote = "<datafield tag=\"505\" ind1=\"0\" ind2=\" \"><subfield code=\"a\">" +
                                 std::string(11972, 'n') + "</subfield></datafield>";
    std::string manyNotes;
    for (int i = 0; i < 12; ++i)
        manyNotes += "<datafield tag=\"505\" ind1=\"0\" ind2=\" \"><subfield code=\"a\">" + std::string(9000, 'm') +
                     "</subfield></datafield>";
    const SruServer server(SruResponse(3, SruRecord(1, TestLoopback::MarcXml("Long field", longNote)) +
                                              SruRecord(2, TestLoopback::MarcXml("Whole")) +
                                              SruRecord(3, TestLoopback::MarcXml("Long record", manyNotes))));
    const Search::SearchOutcome outcome = Search::CatalogueSource(server.Target()).Find({SearchKind::Title, u"x", 10});
    ASSERT_EQ(outcome.kind, OutcomeKind::Records) << TestRecords::Utf8(outcome.message);
    const auto rows = Decode::BuildResultRows(outcome.records);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][Decode::kTitleColumn], u"Whole");
    ASSERT_EQ(outcome.refused.size(), 2u);
    EXPECT_EQ(outcome.refused[0], u"第1条记录无法写成ISO 2709：字段505长11977字节，超过ISO 2709字段长度的上限9999字节");
    EXPECT_NE(outcome.refused[1].find(u"第3条记录无法写成ISO 2709：记录长"), std::u16string::npos)
        << TestRecords::Utf8(outcome.refused[1]);
}

// A MARCXML leader whose entry map is not "4500" (a fuzzer's find): YAZ would lay the directory out by
// it, so the record is written with the map every reader here expects, and gives its row.
TEST(CatalogueFaults, AnSruRecordWithAnOddEntryMapGivesItsRow) {
    std::string record = TestLoopback::MarcXml("Odd map");
    record.replace(record.find("a 4500"), 6, "a 4488");
    const SruServer server(SruResponse(1, SruRecord(1, record)));
    const Search::SearchOutcome outcome = Search::CatalogueSource(server.Target()).Find({SearchKind::Title, u"x", 10});
    ASSERT_EQ(outcome.kind, OutcomeKind::Records) << TestRecords::Utf8(outcome.message);
    const auto rows = Decode::BuildResultRows(outcome.records);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][Decode::kTitleColumn], u"Odd map");
}

}  // namespace

namespace {

// A catalogue that indexes its ISBNs as words between the hyphens, as many library systems do: the
// scanned EAN-13, the ISBN-10 and the other hyphenated form find the record of 978-7-115-27075-7 only
// because every form is asked, over Z39.50 and SRU, from the GBK and the UTF-8 listener.
class HyphenIndexedCatalogue : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TestRecords::ScratchDir>();
        // A CNMARC book (its ISBN hyphenated in 010 $a) and a MARC 21 book (hyphenated in 020 $a).
        const std::u16string cnmarc = TestRecords::BuildRecord(
            {{u"001", u"012012000001"},
             {u"010", u"  " + TestRecords::Sub(u'a', u"978-7-115-27075-7") + TestRecords::Sub(u'd', u"CNY99.00")},
             {u"200", u"1 " + TestRecords::Sub(u'a', u"软件加密与解密") + TestRecords::Sub(u'f', u"科尔伯格著")}});
        const std::u16string marc21 = Decode::ComposeRecord(
            u"00000nam  2200000 a 4500",
            {{u"001", u"2"},
             {u"020", u"  " + TestRecords::Sub(u'a', u"0-8044-2957-X")},
             {u"245", u"00" + TestRecords::Sub(u'a', u"Word-indexed numbers.")}},
            Decode::RecordEncoding::Utf8);
        const auto gbk = dir_->Write("hyphenated.iso", Decode::TextToGbk(cnmarc));
        const auto utf8 = dir_->Write("hyphenated.mrc", Decode::TextToUtf8(marc21));
        server_ = std::make_unique<CatalogueServer::Launcher>(
            std::vector<CatalogueServer::CatalogueFile>{{gbk.string(), "GBK"}, {utf8.string(), "UTF-8"}},
            CatalogueServer::IsbnIndex::HyphensSplit);
    }
    static void TearDownTestSuite() {
        server_.reset();
        dir_.reset();
    }

    static std::vector<Catalogue::Target> Targets() {
        Catalogue::Target gbk = server_->Target(Charset::Gbk, "分词目录");
        Catalogue::Target utf8 = server_->Target(Charset::Utf8, "分词目录");
        utf8.syntax = Catalogue::Syntax::Unimarc;
        Catalogue::Target sru = server_->SruTarget("分词目录");
        sru.syntax = Catalogue::Syntax::Unimarc;
        for (Catalogue::Target* target : {&gbk, &utf8, &sru})
            target->timeoutSeconds = 5;
        return {gbk, utf8, sru};
    }

    static std::unique_ptr<TestRecords::ScratchDir> dir_;
    static std::unique_ptr<CatalogueServer::Launcher> server_;
};

std::unique_ptr<TestRecords::ScratchDir> HyphenIndexedCatalogue::dir_;
std::unique_ptr<CatalogueServer::Launcher> HyphenIndexedCatalogue::server_;

// A catalogue that indexes a Chinese title as one word (split at blanks and punctuation only): a title
// search finds the titles that hold the words, as the record service matches parts of titles.
TEST_F(HyphenIndexedCatalogue, ATitleSearchFindsTheTitlesThatHoldItsWords) {
    for (const Catalogue::Target& target : Targets()) {
        if (target.Sru())
            continue;  // CQL's "=" is the server's own word match
        for (const std::u16string text : {u"软件", u"加密", u"软件加密与解密"}) {
            const Search::SearchOutcome outcome = Search::CatalogueSource(target).Find({SearchKind::Title, text, 10});
            EXPECT_EQ(outcome.kind, OutcomeKind::Records) << target.port << " " << TestRecords::Utf8(text) << " "
                                                          << TestRecords::Utf8(outcome.message);
        }
    }
}

TEST_F(HyphenIndexedCatalogue, EveryFormOfTheIsbnFindsTheRecordAndAnIsbnItLacksFindsNone) {
    for (const Catalogue::Target& target : Targets()) {
        const std::string where = target.Sru() ? "SRU" : "Z39.50 port " + std::to_string(target.port);
        // The index really is split at the hyphens: one of its words alone finds the record.
        EXPECT_EQ(Search::CatalogueSource(target).Find({SearchKind::Isbn, u"27075", 10}).kind, OutcomeKind::Records)
            << where;
        for (const std::u16string text : {u"9787115270757", u"7115270759", u"7-115-27075-9", u"978-7-115-27075-7"}) {
            const Search::SearchOutcome outcome = Search::CatalogueSource(target).Find({SearchKind::Isbn, text, 10});
            ASSERT_EQ(outcome.kind, OutcomeKind::Records) << where << " " << TestRecords::Utf8(text) << " "
                                                          << TestRecords::Utf8(outcome.message);
            const auto rows = Decode::BuildResultRows(outcome.records);
            ASSERT_EQ(rows.size(), 1u) << where;
            EXPECT_EQ(rows[0][Decode::kStandardNumberColumn], u"978-7-115-27075-7") << where;
            EXPECT_EQ(rows[0][0], u"软件加密与解密") << where;
        }
        // The MARC 21 book's ISBN-10 ends in X: its EAN-13 finds it.
        EXPECT_EQ(Search::CatalogueSource(target).Find({SearchKind::Isbn, u"9780804429573", 10}).kind,
                  OutcomeKind::Records)
            << where;
        for (const std::u16string text : {u"9787111079194", u"9787115270758"})
            EXPECT_EQ(Search::CatalogueSource(target).Find({SearchKind::Isbn, text, 10}).kind, OutcomeKind::NothingFound)
                << where << " " << TestRecords::Utf8(text);
    }
}

}  // namespace

namespace {

// A MARC 21 catalogue whose target says to convert: its records come as CNMARC, so the grid's row and the
// Danchen and Jinpan paste copies are those of a CNMARC record (200, 210, 010 ... as a Chinese library
// system takes them); without the option they come as MARC 21.
TEST_F(CatalogueSourceTest, AMarc21TargetThatConvertsSendsCnmarcRowsAndPasteCopies) {
    Catalogue::Target target = Z3950(Charset::Utf8, Catalogue::Syntax::Marc21);
    target.convertToCnmarc = true;
    const Search::SearchOutcome outcome = Find(target, SearchKind::Isbn, u"9780262046305");
    ASSERT_EQ(outcome.kind, OutcomeKind::Records) << TestRecords::Utf8(outcome.message);
    ASSERT_EQ(outcome.records.size(), 1u);
    const std::u16string record = outcome.records[0].Text();
    const Decode::RecordEncoding counts = outcome.records[0].Counts();
    EXPECT_EQ(Decode::GetMarcField(record, u"200a", counts), u"Metadata for digital collections");
    EXPECT_EQ(Decode::GetMarcField(record, u"200f", counts), u"Søren Ørsted Nielsen");
    EXPECT_EQ(Decode::GetMarcField(record, u"210c", counts), u"MIT Press");
    EXPECT_EQ(Decode::GetMarcField(record, u"010a", counts), u"978-0-262-04630-5");
    EXPECT_EQ(Decode::GetMarcField(record, u"245a", counts), u"");
    const Decode::ResultRow row = Decode::BuildResultRow(std::u16string_view(record), nullptr, counts);
    EXPECT_EQ(row[0], u"Metadata for digital collections");
    EXPECT_EQ(row[Decode::kStandardNumberColumn], u"978-0-262-04630-5");
    const std::u16string danchen = Decode::MarcToDanchenPaste(Decode::MarcToDisplayText(record, counts));
    EXPECT_NE(danchen.find(u"200"), std::u16string::npos) << TestRecords::Utf8(danchen);
    EXPECT_NE(danchen.find(u"Metadata for digital collections"), std::u16string::npos);
    EXPECT_EQ(danchen.find(u"245"), std::u16string::npos);
    const std::u16string jinpan = Decode::MarcToJinpanPaste(record, counts);
    EXPECT_NE(jinpan.find(u"200"), std::u16string::npos) << TestRecords::Utf8(jinpan);
    EXPECT_NE(jinpan.find(u"MIT Press"), std::u16string::npos);
    EXPECT_EQ(jinpan.find(u"245"), std::u16string::npos);

    target.convertToCnmarc = false;
    const Search::SearchOutcome plain = Find(target, SearchKind::Isbn, u"9780262046305");
    ASSERT_EQ(plain.records.size(), 1u);
    EXPECT_EQ(Decode::GetMarcField(plain.records[0].Text(), u"200a", plain.records[0].Counts()), u"");
}

}  // namespace
