// A library's own catalogue for the tests: a real Zebra holding CNMARC books (GBK) whose ISBNs are
// hyphenated in 010 $a and indexed as many library systems index them, a word between each two hyphens,
// so that only the forms of an ISBN find them.
#pragma once

#include "CatalogueServer.h"
#include "support/TestRecords.h"
#include "text/TextCodecs.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TestRecords {

struct HeldBook {
    std::u16string isbn;  // as 010 $a holds it
    std::u16string title;
};

inline std::unique_ptr<CatalogueServer::Launcher> OwnCatalogue(const ScratchDir& folder,
                                                                const std::vector<HeldBook>& books) {
    std::string holdings;
    for (const HeldBook& book : books) {
        holdings += Decode::TextToGbk(BuildRecord({{u"001", u"1"},
                                                   {u"010", u"  " + Sub(u'a', book.isbn)},
                                                   {u"200", u"1 " + Sub(u'a', book.title)}}));
    }
    return std::make_unique<CatalogueServer::Launcher>(
        std::vector<CatalogueServer::CatalogueFile>{{folder.Write("holdings.iso", holdings).string(), "GBK"}},
        CatalogueServer::IsbnIndex::HyphensSplit);
}

}  // namespace TestRecords
