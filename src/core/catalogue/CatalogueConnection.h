// The exchange with public catalogues over Z39.50 and SRU, through YAZ's ZOOM: one connection per
// target, kept open from search to search, and a search of several targets at once that costs the
// slowest target's time, not the sum. Records come back as the target sends them: ISO 2709 bytes in
// its character set (an SRU target's MARCXML is written as ISO 2709 in UTF-8).
#pragma once

#include "catalogue/CatalogueQuery.h"
#include "catalogue/Target.h"

#include <cstddef>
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
    };
    Status status = Status::Failed;
    int code = 0;             // the Bib-1 (or SRU) diagnostic, or ZOOM's own error number (10000 and up)
    std::string message;      // the diagnostic's own text, in English
    std::string addinfo;      // what the target added to it
    std::size_t hits = 0;     // as the target counts them
    std::vector<std::string> records;  // in the target's order, at most the limit asked for
    bool sru = false;         // the records are UTF-8 whatever the target's character set
};

class Connection {
  public:
    explicit Connection(Target target);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const Target& Of() const { return target_; }

    // One search of this target: `term` UTF-8, at most `limit` records.
    Answer Search(SearchKind kind, std::string_view term, std::size_t limit);

  private:
    friend std::vector<Answer> SearchTogether(std::span<Connection* const>, SearchKind, std::string_view,
                                              std::size_t);
    struct Zoom;
    Target target_;
    std::unique_ptr<Zoom> zoom_;
};

// The same search of every connection at once; answers in the connections' order.
std::vector<Answer> SearchTogether(std::span<Connection* const> connections, SearchKind kind,
                                   std::string_view term, std::size_t limit);

}  // namespace Catalogue
