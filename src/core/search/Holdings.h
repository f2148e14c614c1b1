// Does the library already hold it? The library's own catalogue (a target marked so in the list) asked
// for a book by every form of its ISBN, before the record service is paid for it or a record of it is
// imported twice.
#pragma once

#include "search/Source.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace Search {

enum class Holding : std::uint8_t {
    Unknown,    // not asked (no own catalogue, or not yet)
    Held,       // the catalogue has a record of it
    Missing,    // the catalogue answered that it has none
    Unchecked,  // the catalogue could not be asked (no answer, a diagnostic): `reason` says why
};

struct HoldingAnswer {
    Holding holding = Holding::Unknown;
    std::u16string reason;  // for Unchecked: the catalogue's failure, in Chinese
};

// Asks `own` whether it holds the book that `isbn` names (every form of it: the catalogue's ISBN search
// asks them all). A text that holds no ISBN is asked as it is. Ends as the source's search ends; a
// cancel turns it Unknown.
HoldingAnswer AskHolding(const Source& own, std::u16string_view isbn, const std::atomic<bool>* cancel = nullptr);

}  // namespace Search
