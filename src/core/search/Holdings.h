// Does the library already hold it? The library's own catalogue (a target marked so in the list) asked
// for a book by every form of its ISBN, before the record service is paid for it or a record of it is
// imported twice.
#pragma once

#include "hits/Hit.h"
#include "search/Source.h"

#include <atomic>
#include <string>
#include <string_view>

namespace Search {

using Hits::Holding;

struct HoldingAnswer {
    Holding holding = Holding::Unknown;
    std::u16string reason;  // for Unchecked: the catalogue's failure, in Chinese
};

// Asks `own` whether it holds the book that `isbn` names (every form of it: the catalogue's ISBN search
// asks them all). A text that holds no ISBN is asked as it is. Ends as the source's search ends; a
// cancel turns it Unknown.
HoldingAnswer AskHolding(const Source& own, std::u16string_view isbn, const std::atomic<bool>* cancel = nullptr);

}  // namespace Search
