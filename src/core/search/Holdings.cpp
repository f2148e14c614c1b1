#include "search/Holdings.h"

namespace Search {

HoldingAnswer AskHolding(const Source& own, std::u16string_view isbn, const std::atomic<bool>* cancel) {
    Query query;
    query.kind = SearchKind::Isbn;
    query.text = std::u16string(isbn);
    query.limit = 1;  // one record is enough to know
    query.cancel = cancel;
    const SearchOutcome outcome = own.Find(query);
    switch (outcome.kind) {
        case OutcomeKind::Records:
            // Hits, even one whose record the program could not read: the catalogue holds the book.
            return {Holding::Held, {}};
        case OutcomeKind::NothingFound:
            return {Holding::Missing, {}};
        case OutcomeKind::Cancelled:
            return {Holding::Unknown, {}};
        case OutcomeKind::Refused:
        case OutcomeKind::Failed:
            break;
    }
    return {Holding::Unchecked, outcome.message.empty() ? std::u16string(u"本馆目录没有回应") : outcome.message};
}

}  // namespace Search
