// Does the library hold it? Held only when the own catalogue sends back a record whose ISBN is a form of
// the one asked: a catalogue that reports counts it does not have (a negative count, records of other
// books) is "could not check", never "held"; a text with no ISBN is not asked at all.
#include "search/CatalogueSource.h"
#include "holdings/HoldingAnswer.h"
#include "support/SruServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Holdings::Holding;
using TestLoopback::MarcXml;
using TestLoopback::SruRecord;
using TestLoopback::SruResponse;
using TestLoopback::SruServer;

std::string WithIsbn(const std::string& isbn) {
    return MarcXml("Title", "<datafield tag=\"020\" ind1=\" \" ind2=\" \"><subfield code=\"a\">" + isbn +
                                " (pbk.)</subfield></datafield>");
}

TEST(Holdings, HeldOnlyWhenARecordOfThatIsbnComesBack) {
    struct Case {
        const char* name;
        std::string body;
        Holding holding;
        const char16_t* reason;
    };
    const std::vector<Case> cases = {
        {"its ISBN-10 in 020", SruResponse(1, SruRecord(1, WithIsbn("7115270759"))), Holding::Held, u""},
        {"none", SruResponse(0, ""), Holding::Missing, u""},
        {"a negative count", SruResponse(-7, ""), Holding::Unchecked, nullptr},
        {"another book", SruResponse(1, SruRecord(1, WithIsbn("9787111079194"))), Holding::Unchecked,
         u"本馆目录送回的记录中没有这个ISBN"},
    };
    for (const Case& c : cases) {
        const SruServer server(c.body);
        const Search::CatalogueSource own(server.Target());
        const Holdings::HoldingAnswer answer = Holdings::AskHolding(own, u"978-7-115-27075-7");
        EXPECT_EQ(answer.holding, c.holding) << c.name;
        if (c.reason)
            EXPECT_EQ(answer.reason, c.reason) << c.name;
        else
            EXPECT_FALSE(answer.reason.empty()) << c.name;
    }

    // A wrong check digit, an ISSN, a word: not asked, and said to be no ISBN.
    const SruServer server(SruResponse(1, SruRecord(1, WithIsbn("9787115270758"))));
    const Search::CatalogueSource own(server.Target());
    for (const char16_t* text : {u"7-111-07919-X", u"0317-8471", u"hello", u"ISBN"}) {
        const Holdings::HoldingAnswer answer = Holdings::AskHolding(own, text);
        EXPECT_EQ(answer.holding, Holding::Unchecked);
        EXPECT_EQ(answer.reason, Holdings::kNoIsbn);
    }
    EXPECT_EQ(server.Requests(), 0);
}

}  // namespace
