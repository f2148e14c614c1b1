// What a search asks and what it comes back with, whatever answered it: the records as strings, or why
// there are none. Windows and the batch run see only these, never a source's own wire format.
#pragma once

#include "marc/RecordEncoding.h"

#include <string>
#include <vector>

namespace Search {

enum class SearchKind { Isbn, Title, SeriesTitle };

struct Query {
    SearchKind kind = SearchKind::Isbn;
    std::u16string text;  // as the source is to receive it (the single search trims it first)
    long long limit = 0;  // the most records wanted
};

enum class OutcomeKind {
    Records,       // the source answered with records (possibly none it could cut out)
    NothingFound,  // the source answered that it has no such record
    Refused,       // the source refused the search with a word of its own (account, balance, database)
    Failed,        // no usable answer: no connection, a time-out, a status other than success
};

// A source asked for one search, and whether it answered at all (with records, none, or its word).
struct AskedSource {
    std::u16string name;
    bool answered = false;
};

struct SearchOutcome {
    OutcomeKind kind = OutcomeKind::Failed;
    // What a single search tells the cataloguer; empty for records.
    std::u16string message;
    // For a refusal, what a batch run says as it stops on it.
    std::u16string stopMessage;
    // For a refusal, the source's own word ("err1"); for a failure, the reason (never holding a secret).
    std::u16string detail;
    // The record strings in answer order, their numbers counting bytes in `counts`.
    std::vector<std::u16string> records;
    Decode::RecordEncoding counts = Decode::RecordEncoding::Gbk;
    // The source that answered, as the cataloguer knows it.
    std::u16string source;
    // When one source stood in for another: every source asked, in order. Empty for a single source.
    std::vector<AskedSource> asked;
};

}  // namespace Search
