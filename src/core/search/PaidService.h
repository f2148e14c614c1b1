// The paid record service as a source of records: the request for a query, the exchange with its
// time-outs, and what the answer's body means, turned into an outcome.
#pragma once

#include "search/AcquisitionChoice.h"
#include "search/Source.h"

#include <string>
#include <string_view>

namespace Service {
class Session;
}

namespace Search {

class PaidService final : public Source {
  public:
    // Which of the service's two searches this source sends: the single search (the query's kind, text
    // and limit) or the batch search (the query's text as an ISBN entry, unchanged).
    enum class Exchange { Single, Batch };

    // The requests read `session`, which must outlive the source.
    PaidService(const Service::Session& session, Exchange exchange);

    std::u16string Name() const override;
    SearchOutcome Find(const Query& query) const override;

    // Read by every Find after it; set on the window's thread before the search starts.
    void SetAcquisition(AcquisitionChoice choice) { acquisition_ = choice; }

  private:
    const Service::Session& session_;
    Exchange exchange_;
    AcquisitionChoice acquisition_;
};

// What the service's answer means: `failure` is empty when a body arrived with status 200, else why
// not. The body's whole text decides (empty or "[]", "err0", "err1", "err2", records).
SearchOutcome PaidServiceOutcome(std::u16string_view failure, std::u16string_view body);

}  // namespace Search
