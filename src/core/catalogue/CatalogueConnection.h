// The exchange with public catalogues over Z39.50 and SRU, through YAZ's ZOOM: one connection per
// target, kept open from search to search, and a search of several targets at once that costs the
// slowest target's time, not the sum. Each target's time-out bounds its whole exchange (connecting,
// searching and fetching together, however slowly the bytes come), a search can be called off at any
// moment, and one that has what it needs stops waiting for the rest. Records come back as the target
// sends them: ISO 2709 bytes in its character set (an SRU target's MARCXML is written as ISO 2709 in
// UTF-8; a record ISO 2709 cannot hold is refused with its reason, never cut).
#pragma once

#include "catalogue/CatalogueQuery.h"
#include "catalogue/Target.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Catalogue {

struct Answer {
    enum class Status {
        Records,     // hits, and the records that could be fetched
        NoHits,      // the target has no such record
        Diagnostic,  // the target refused the search or the records: `code` is its diagnostic number
        Failed,      // no answer: no connection, a time-out, an answer that could not be read
        Cancelled,   // called off before it answered
    };
    Status status = Status::Failed;
    int code = 0;             // the Bib-1 (or SRU) diagnostic, or ZOOM's own error number (10000 and up)
    std::string message;      // the diagnostic's own text, in English
    std::string addinfo;      // what the target added to it
    std::size_t hits = 0;     // as the target counts them
    std::vector<std::string> records;  // in the target's order, at most the limit asked for
    // Records the target sent that could not be passed on whole, each with why (in Chinese).
    std::vector<std::string> refused;
    // Records passed on whose own numbers do not describe them (the server may have cut them), each with
    // what is wrong (in Chinese): they are read by their directory, and the cataloguer is told.
    std::vector<std::string> flawed;
    bool sru = false;         // the records are UTF-8 whatever the target's character set
    // The exchange ran out of its time-out (code kTimedOut): the target did not answer in time.
    bool TimedOut() const { return status == Status::Failed && code == kTimedOut; }

    static constexpr int kTimedOut = 10007;          // ZOOM's own number for a time-out
    static constexpr int kRecordsWithheld = 10090;   // hits reported, but the records never came
    static constexpr int kNeverAnswered = 10091;     // requests went on (an HTTP redirect loop) with no answer
    static constexpr int kNoLibrary = 10092;         // YAZ, which speaks to the catalogues, could not be loaded
};

// How long a search waits: until it ends within its target's time-out, or is called off.
struct Wait {
    // Set from another thread to call the search off; the connection is then closed.
    const std::atomic<bool>* cancel = nullptr;
};

class Connection {
  public:
    explicit Connection(Target target);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const Target& Of() const { return target_; }

    // One search of this target: `term` UTF-8, at most `limit` records.
    Answer Search(SearchKind kind, std::string_view term, std::size_t limit, const Wait& wait = {},
                  Match match = Match::Words);

  private:
    struct Zoom;
    Target target_;
    std::unique_ptr<Zoom> zoom_;
};

}  // namespace Catalogue
