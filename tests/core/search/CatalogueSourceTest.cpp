// Public catalogues as a source, against a real Zebra server on loopback holding the project's made-up
// catalogue, and against small servers of our own that fail: refused, silent, a diagnostic, no hits, a
// damaged record.
#include "CatalogueServer.h"
#include "catalogue/CatalogueQuery.h"
#include "marc/RecordFile.h"
#include "marc/ResultRow.h"
#include "search/CatalogueSource.h"
#include "support/Loopback.h"
#include "support/RawServer.h"
#include "support/TestRecords.h"
#include "text/TextCodecs.h"

#include <httplib.h>

#include <gtest/gtest.h>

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
        {SearchKind::Isbn, "978-7-111-07919-4", "@attr 1=7 \"978-7-111-07919-4\"", "bath.isbn=\"978-7-111-07919-4\""},
        {SearchKind::Title, "计算机网络原理", "@attr 1=4 \"计算机网络原理\"", "dc.title=\"计算机网络原理\""},
        {SearchKind::SeriesTitle, "丛书", "@attr 1=5 \"丛书\"", "bath.seriesTitle=\"丛书\""},
        // Quotes, backslashes, query syntax and masking characters are searched for as text.
        {SearchKind::Title, "say \"hi\" \\ @attr 1=1016 x", "@attr 1=4 \"say \\\"hi\\\" \\\\ @attr 1=1016 x\"",
         "dc.title=\"say \\\"hi\\\" \\\\ @attr 1=1016 x\""},
        {SearchKind::Title, "a* or b? ^c", "@attr 1=4 \"a* or b? ^c\"", "dc.title=\"a\\* or b\\? \\^c\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Catalogue::PqfQuery(c.kind, c.term), c.pqf) << c.term;
        EXPECT_EQ(Catalogue::CqlQuery(c.kind, c.term), c.cql) << c.term;
    }
}

class CatalogueSourceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = std::make_unique<CatalogueServer::Launcher>(); }
    static void TearDownTestSuite() { server_.reset(); }

    static Catalogue::Target Z3950(Charset charset, Catalogue::Syntax syntax = Catalogue::Syntax::Unimarc) {
        Catalogue::Target target;
        target.name = "测试目录";
        target.host = "127.0.0.1";
        target.port = server_->Port(charset);
        target.database = "Default";
        target.syntax = syntax;
        target.charset = charset == Charset::Gbk     ? Catalogue::Charset::Gbk
                         : charset == Charset::Marc8 ? Catalogue::Charset::Marc8
                                                     : Catalogue::Charset::Utf8;
        target.timeoutSeconds = 5;
        return target;
    }
    static Catalogue::Target Sru() {
        Catalogue::Target target = Z3950(Charset::Utf8);
        target.host = server_->Sru(Charset::Utf8);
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
            const Decode::ResultRow row = Decode::BuildResultRow(Decode::GbkToText(piece));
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

}  // namespace
