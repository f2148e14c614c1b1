// A source that stands in for another: the first (the record service) first, then, for a search it has
// no record for (or did not answer), the later sources (public catalogues) in the cataloguer's order.
// The later sources are asked together, each on a thread of its own (an entry costs the slowest one's
// time at most, not the sum). The answer is the first later source's in order whose records give a hit;
// it is taken as soon as that source and every one before it have answered or failed, and the searches
// of the sources after it are called off. A source that ran out of its time-out is left out of the
// searches of the next kRestMinutes minutes.
#pragma once

#include "search/Source.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace Search {

inline constexpr int kRestMinutes = 5;

class SourceChain final : public Source {
  public:
    // `first` must outlive the chain.
    explicit SourceChain(const Source& first, std::vector<std::shared_ptr<const Source>> then = {});

    // The later sources to ask from now on, in order. A source still in the list keeps its rest.
    void Follow(std::vector<std::shared_ptr<const Source>> then);

    std::u16string Name() const override { return first_.Name(); }
    // The first source's outcome when it has records or refused the search (its words stop a batch
    // run), or when no later source is listed; else the first later source's whose records give a hit,
    // or, when none has one, a not-found outcome (failed when a source did not answer; called off when
    // the query's cancel flag turned true first). Every outcome that asked the later sources lists the
    // sources asked and what each came to.
    SearchOutcome Find(const Query& query) const override;
    // The later sources' wait can be called off; the first source's exchange runs to its end.
    bool HeedsCancel() const override;

  private:
    using Clock = std::chrono::steady_clock;
    struct Link {
        std::shared_ptr<const Source> source;
        Clock::time_point restingUntil{};
    };
    const Source& first_;
    mutable std::mutex busy_;
    mutable std::vector<Link> then_;
};

}  // namespace Search
