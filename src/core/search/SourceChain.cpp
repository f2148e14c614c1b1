#include "search/SourceChain.h"

#include "search/CatalogueSource.h"
#include "text/TextCodecs.h"

#include <optional>
#include <utility>

namespace Search {

SourceChain::SourceChain(const Source& first, const std::vector<Catalogue::Target>& then) : first_(first) {
    for (const Catalogue::Target& target : then)
        then_.push_back(std::make_unique<Catalogue::Connection>(target));
}

SearchOutcome SourceChain::Find(const Query& query) const {
    SearchOutcome outcome = first_.Find(query);
    const bool none = outcome.kind == OutcomeKind::NothingFound || outcome.kind == OutcomeKind::Failed ||
                      (outcome.kind == OutcomeKind::Records && outcome.records.empty());
    if (then_.empty() || !none)
        return outcome;

    std::vector<AskedSource> asked = {{first_.Name(), outcome.kind != OutcomeKind::Failed}};
    std::vector<Catalogue::Answer> answers;
    {
        const std::lock_guard lock(busy_);
        std::vector<Catalogue::Connection*> connections;
        for (const auto& connection : then_)
            connections.push_back(connection.get());
        const std::size_t limit = query.limit > 0 ? static_cast<std::size_t>(query.limit) : 0;
        answers = Catalogue::SearchTogether(connections, CatalogueKind(query.kind), Decode::TextToUtf8(query.text),
                                            limit);
    }
    std::optional<SearchOutcome> found;
    bool allAnswered = asked.front().answered;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SearchOutcome answer = CatalogueOutcome(answers[i], then_[i]->Of());
        const bool answered = answer.kind != OutcomeKind::Failed;
        asked.push_back({answer.source, answered});
        allAnswered = allAnswered && answered;
        if (!found && answer.kind == OutcomeKind::Records && !answer.records.empty())
            found = std::move(answer);
    }
    if (found) {
        found->asked = std::move(asked);
        return std::move(*found);
    }
    // No source had it: not found, unless one of them did not answer.
    outcome.kind = allAnswered ? OutcomeKind::NothingFound : OutcomeKind::Failed;
    outcome.records.clear();
    outcome.asked = std::move(asked);
    return outcome;
}

}  // namespace Search
