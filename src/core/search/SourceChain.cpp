#include "search/SourceChain.h"

#include "hits/Hit.h"
#include "search/CatalogueSource.h"
#include "text/TextCodecs.h"

#include <optional>
#include <utility>

namespace Search {

namespace {

// Whether the outcome's records give at least one row (a record with a title).
bool GivesRow(const SearchOutcome& outcome) {
    return outcome.kind == OutcomeKind::Records && !outcome.records.empty() &&
           Hits::AnyHit(outcome.records, outcome.counts);
}

}  // namespace

SourceChain::SourceChain(const Source& first) : first_(first) {}

SourceChain::SourceChain(const Source& first, const std::vector<Catalogue::Target>& then) : first_(first) {
    Follow(then);
}

void SourceChain::Follow(const std::vector<Catalogue::Target>& then) {
    const std::lock_guard lock(busy_);
    std::vector<Link> links;
    for (const Catalogue::Target& target : then) {
        Link link;
        for (Link& old : then_) {
            if (old.connection && old.connection->Of() == target) {
                link = std::move(old);
                break;
            }
        }
        if (!link.connection)
            link.connection = std::make_unique<Catalogue::Connection>(target);
        links.push_back(std::move(link));
    }
    then_ = std::move(links);
}

SearchOutcome SourceChain::Find(const Query& query) const {
    SearchOutcome outcome = first_.Find(query);
    const bool none = outcome.kind == OutcomeKind::NothingFound || outcome.kind == OutcomeKind::Failed ||
                      (outcome.kind == OutcomeKind::Records && outcome.records.empty());
    const std::lock_guard lock(busy_);
    if (then_.empty() || !none)
        return outcome;

    using Heard = AskedSource::Heard;
    std::vector<AskedSource> asked = {{first_.Name(), outcome.kind == OutcomeKind::Failed ? Heard::NoAnswer
                                                                                          : Heard::Nothing}};
    if (query.cancel && query.cancel->load()) {
        outcome.kind = OutcomeKind::Cancelled;
        return outcome;
    }
    // The catalogues not resting, in order; the resting ones are named in the outcome all the same.
    const Clock::time_point now = Clock::now();
    std::vector<Catalogue::Connection*> connections;
    std::vector<std::size_t> places;  // each connection's link
    for (std::size_t i = 0; i < then_.size(); ++i) {
        if (then_[i].restingUntil > now)
            continue;
        connections.push_back(then_[i].connection.get());
        places.push_back(i);
    }
    // Each catalogue's answer as an outcome, and whether its records give a row: read once, as it comes.
    struct Read {
        SearchOutcome outcome;
        bool rows = false;
    };
    std::vector<std::optional<Read>> reads(then_.size());
    const auto readOnce = [&reads](std::size_t link, const Catalogue::Answer& answer, const Catalogue::Target& target) -> Read& {
        if (!reads[link]) {
            SearchOutcome catalogue = CatalogueOutcome(answer, target);
            const bool rows = GivesRow(catalogue);
            reads[link] = Read{std::move(catalogue), rows};
        }
        return *reads[link];
    };
    std::vector<Catalogue::Answer> answers;
    if (!connections.empty()) {
        const std::size_t limit = query.limit > 0 ? static_cast<std::size_t>(query.limit) : 0;
        Catalogue::Wait wait;
        wait.cancel = query.cancel;
        wait.enough = [&](std::size_t index, const Catalogue::Answer& answer) {
            return readOnce(places[index], answer, connections[index]->Of()).rows;
        };
        answers = Catalogue::SearchTogether(connections, CatalogueKind(query.kind), Decode::TextToUtf8(query.text),
                                            limit, wait);
    }

    std::optional<SearchOutcome> found;
    bool allAnswered = asked.front().Answered();
    bool cancelled = false;
    for (std::size_t i = 0, k = 0; i < then_.size(); ++i) {
        const std::u16string name = Decode::BytesToText(then_[i].connection->Of().name);
        if (k >= places.size() || places[k] != i) {
            asked.push_back({name, Heard::Resting});
            allAnswered = false;
            continue;
        }
        const Catalogue::Answer& answer = answers[k++];
        if (answer.status == Catalogue::Answer::Status::NotWaited)
            continue;  // an earlier catalogue had it
        if (answer.status == Catalogue::Answer::Status::Cancelled) {
            cancelled = true;
            continue;
        }
        if (answer.TimedOut())
            then_[i].restingUntil = Clock::now() + std::chrono::minutes(kRestMinutes);
        Read& answered = readOnce(i, answer, then_[i].connection->Of());
        const bool rows = !found && answered.rows;
        const SearchOutcome& said = answered.outcome;
        const Heard heard = said.kind == OutcomeKind::Failed ? Heard::NoAnswer
                            : said.kind == OutcomeKind::Records && !said.records.empty() && !answered.rows ? Heard::Untitled
                                                                                                           : Heard::Nothing;
        allAnswered = allAnswered && heard != Heard::NoAnswer;
        if (rows) {
            found = std::move(answered.outcome);
            asked.push_back({name, Heard::Nothing});
        } else if (!found) {
            asked.push_back({name, heard});
        }
    }
    if (found) {
        found->asked = std::move(asked);
        return std::move(*found);
    }
    // No source had it: called off, or not found, unless one of them did not answer.
    outcome.kind = cancelled ? OutcomeKind::Cancelled : allAnswered ? OutcomeKind::NothingFound : OutcomeKind::Failed;
    outcome.records.clear();
    outcome.asked = std::move(asked);
    return outcome;
}

}  // namespace Search
