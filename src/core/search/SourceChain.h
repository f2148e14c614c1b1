// A source that stands in for another: the paid service first, then, for a search it has no record for
// (or did not answer), public catalogues in the cataloguer's order. The catalogues are asked together
// (an entry costs the slowest catalogue's time at most, not the sum) over connections kept open from
// search to search. The answer is the first catalogue's in order whose records give a row; it is taken
// as soon as that catalogue and every one before it have answered or failed. A catalogue that ran out
// of its time-out is left out of the searches of the next kRestMinutes minutes.
#pragma once

#include "catalogue/CatalogueConnection.h"
#include "search/Source.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace Search {

inline constexpr int kRestMinutes = 5;

class SourceChain final : public Source {
  public:
    // `first` must outlive the chain. No catalogues until Follow gives them.
    explicit SourceChain(const Source& first);
    SourceChain(const Source& first, const std::vector<Catalogue::Target>& then);

    // The catalogues to ask from now on, in order: the list as it is now. A connection to a target still
    // listed (the same in every setting) is kept, with its rest; the others are closed.
    void Follow(const std::vector<Catalogue::Target>& then);

    std::u16string Name() const override { return first_.Name(); }
    // The first source's outcome when it has records or refused the search (its words stop a batch
    // run), or when no catalogue is listed; else the first catalogue's whose records give a row, or,
    // when none has one, a not-found outcome (failed when a source did not answer; called off when the
    // query's cancel flag turned true first). Every outcome that asked the catalogues lists the sources
    // asked and what each came to.
    SearchOutcome Find(const Query& query) const override;

  private:
    using Clock = std::chrono::steady_clock;
    struct Link {
        std::unique_ptr<Catalogue::Connection> connection;
        Clock::time_point restingUntil{};
    };
    const Source& first_;
    mutable std::mutex busy_;
    mutable std::vector<Link> then_;
};

}  // namespace Search
