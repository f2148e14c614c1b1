// A place records come from: the paid record service, a public catalogue, or a chain of them. Find runs
// on a worker thread while the window waits: it must not touch widgets, and it must end in bounded time
// whatever the other side does. The sources the windows and the batch run use are made in one place
// (search/Sources).
#pragma once

#include "search/SearchOutcome.h"

#include <string>

namespace Search {

class Source {
  public:
    virtual ~Source() = default;
    virtual std::u16string Name() const = 0;
    // Every failure of the exchange is an outcome of kind Failed; only a lack of memory throws.
    virtual SearchOutcome Find(const Query& query) const = 0;
    // Whether Find ends soon after the query's cancel flag turns true (the window then lets the
    // cataloguer call the search off). The record service's exchange runs to its end.
    virtual bool HeedsCancel() const { return false; }
};

}  // namespace Search
