// Does the library already hold it? The library's own catalogue (a target marked so in the list) asked
// for a book by every form of its ISBN, before the record service is paid for it or a record of it is
// imported twice.
#pragma once

#include "hits/Hit.h"
#include "search/Source.h"

#include <atomic>
#include <string>
#include <string_view>

namespace Holdings {

using Hits::Holding;

struct HoldingAnswer {
    Holding holding = Holding::Unknown;
    std::u16string reason;  // for Unchecked: the catalogue's failure, in Chinese
    bool timedOut = false;  // the catalogue did not answer within its time-out
};

// What is said of an entry that holds no ISBN (none whose check digit holds): it is not asked.
inline constexpr std::u16string_view kNoIsbn = u"不是有效的ISBN";

// Asks `own` whether it holds the book that `isbn` names (every form of it: the catalogue's ISBN search
// asks them all). Held only when a record comes back whose ISBN (010 $a, MARC 21's 020 $a) is a form of
// the one asked: a count with no record, or records of other books (a catalogue that reports a count it
// does not have), is Unchecked with the reason, never Held. A text that holds no ISBN is not asked:
// Unchecked, kNoIsbn. Ends as the source's search ends; a cancel turns it Unknown.
HoldingAnswer AskHolding(const Search::Source& own, std::u16string_view isbn, const std::atomic<bool>* cancel = nullptr);

}  // namespace Holdings
