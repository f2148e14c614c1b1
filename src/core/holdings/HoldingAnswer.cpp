#include "holdings/HoldingAnswer.h"

#include "isbn/IsbnForms.h"
#include "marc/ParsedRecord.h"
#include "marc/RecordError.h"

#include <optional>

namespace Holdings {

using Search::OutcomeKind;
using Search::Query;
using Search::SearchKind;
using Search::SearchOutcome;

namespace {

// How many records are fetched to find one of the book: a catalogue's ISBN search may also find other
// editions, whose records carry the ISBN in a note.
constexpr long long kRecordsLooked = 5;

// Whether one of the record's ISBNs (every 010 $a and 020 $a) has the key `key`.
bool HasIsbn(const Iso2709::Record& record, const std::u16string& key) {
    try {
        const Decode::ParsedRecord parsed(record);
        const std::size_t entries = parsed.DirectoryLength() / Decode::kEntryLength;
        for (std::size_t index = 0; index < entries; ++index) {
            if (!parsed.EntryHasTag(index, u"010") && !parsed.EntryHasTag(index, u"020"))
                continue;
            const std::optional<std::u16string> value = parsed.SubfieldAt(index, u'a');
            if (value && Isbn::Key(*value) == key)
                return true;
        }
    } catch (const Decode::RecordError&) {
        // A record that cannot be read shows no ISBN.
    }
    return false;
}

}  // namespace

HoldingAnswer AskHolding(const Search::Source& own, std::u16string_view isbn, const std::atomic<bool>* cancel) {
    const std::optional<std::u16string> key = Isbn::Key(isbn);
    if (!key)
        return {Holding::Unchecked, std::u16string(kNoIsbn), false};
    Query query;
    query.kind = SearchKind::Isbn;
    query.text = std::u16string(isbn);
    query.limit = kRecordsLooked;
    query.cancel = cancel;
    const SearchOutcome outcome = own.Find(query);
    switch (outcome.kind) {
        case OutcomeKind::Records:
            for (const Iso2709::Record& record : outcome.records) {
                if (HasIsbn(record, *key))
                    return {Holding::Held, {}, false};
            }
            // A count the catalogue reported (however it wrote it) is not a record of the book.
            return {Holding::Unchecked,
                    outcome.records.empty() ? u"本馆目录报告有命中，却没有送回记录"
                                            : u"本馆目录送回的记录中没有这个ISBN",
                    false};
        case OutcomeKind::NothingFound:
            return {Holding::Missing, {}, false};
        case OutcomeKind::Cancelled:
            return {Holding::Unknown, {}, false};
        case OutcomeKind::Refused:
        case OutcomeKind::Failed:
            break;
    }
    return {Holding::Unchecked, outcome.message.empty() ? std::u16string(u"本馆目录没有回应") : outcome.message,
            outcome.timedOut};
}

}  // namespace Holdings
