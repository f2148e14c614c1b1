// A source that stands in for another: the paid service first, then, for a search it has no record for
// (or did not answer), public catalogues in the cataloguer's order. The catalogues are asked together
// (an entry costs the slowest catalogue's time, not the sum) over connections kept open from search to
// search; the first in order with records answers.
#pragma once

#include "catalogue/CatalogueConnection.h"
#include "search/Source.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Search {

class SourceChain final : public Source {
  public:
    // `first` must outlive the chain.
    SourceChain(const Source& first, const std::vector<Catalogue::Target>& then);

    std::u16string Name() const override { return first_.Name(); }
    // The first source's outcome when it has records or refused the search (its words stop a batch
    // run); else the first catalogue's with records, or, when none has any, a not-found outcome (failed
    // when a source did not answer). Every outcome that asked the catalogues lists the sources asked.
    SearchOutcome Find(const Query& query) const override;

  private:
    const Source& first_;
    mutable std::mutex busy_;
    std::vector<std::unique_ptr<Catalogue::Connection>> then_;
};

}  // namespace Search
