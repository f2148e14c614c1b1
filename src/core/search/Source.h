// A place records come from. Today that is the paid record service; a catalogue reached another way is
// one more class with these two members. Search runs on a worker thread while the window waits: it
// must not touch widgets, and it must end in bounded time whatever the other side does.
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
};

}  // namespace Search
