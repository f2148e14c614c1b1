#include "search/SourceChain.h"

#include "hits/Hit.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <optional>
#include <thread>
#include <utility>

namespace Search {

namespace {

// Whether the outcome's records give at least one hit (a record with a title): the hits are made here,
// once, and go with the outcome.
bool GivesHit(SearchOutcome& outcome) {
    if (outcome.kind != OutcomeKind::Records || outcome.records.empty())
        return false;
    try {
        if (!outcome.hitsMade) {
            outcome.hits = Hits::HitsOf(outcome.records, {}, Hits::Origin::BatchEntry, {});
            outcome.hitsMade = true;
        }
        return !outcome.hits.empty();
    } catch (const std::exception&) {
        return false;
    }
}

// One later source's search, on its own thread.
struct Asking {
    std::atomic<bool> cancel{false};
    SearchOutcome outcome;
    bool hit = false;
    bool done = false;
    bool notWaited = false;  // called off because an earlier source had a hit
};

}  // namespace

SourceChain::SourceChain(const Source& first, std::vector<std::shared_ptr<const Source>> then) : first_(first) {
    Follow(std::move(then));
}

void SourceChain::Follow(std::vector<std::shared_ptr<const Source>> then) {
    const std::lock_guard lock(busy_);
    std::vector<Link> links;
    for (std::shared_ptr<const Source>& source : then) {
        Link link{std::move(source), {}};
        for (const Link& old : then_) {
            if (old.source == link.source) {
                link.restingUntil = old.restingUntil;
                break;
            }
        }
        links.push_back(std::move(link));
    }
    then_ = std::move(links);
}

bool SourceChain::HeedsCancel() const {
    const std::lock_guard lock(busy_);
    return !then_.empty();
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
    // The later sources not resting, in order; the resting ones are named in the outcome all the same.
    const Clock::time_point now = Clock::now();
    std::vector<std::size_t> places;  // each search's link
    for (std::size_t i = 0; i < then_.size(); ++i) {
        if (then_[i].restingUntil <= now)
            places.push_back(i);
    }
    std::vector<std::unique_ptr<Asking>> asking;
    for (std::size_t k = 0; k < places.size(); ++k)
        asking.push_back(std::make_unique<Asking>());
    std::mutex settling;
    std::condition_variable settled;
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < places.size(); ++k) {
        const auto search = [&, k] {
            Query own = query;
            own.cancel = &asking[k]->cancel;
            SearchOutcome said;
            try {
                said = then_[places[k]].source->Find(own);
            } catch (const std::exception&) {
                said = {};
                said.kind = OutcomeKind::Failed;
                said.detail = u"no memory for the search";
            }
            const bool hit = GivesHit(said);
            {
                const std::lock_guard done(settling);
                asking[k]->outcome = std::move(said);
                asking[k]->hit = hit;
                asking[k]->done = true;
            }
            settled.notify_all();
        };
        try {
            threads.emplace_back(search);
        } catch (const std::exception&) {
            search();  // no thread for it: asked here, in turn
        }
    }
    // Waits until every search has ended: those after the first in order with a hit are called off once
    // it and every one before it have ended, and all of them when the query is called off.
    {
        std::unique_lock waiting(settling);
        while (true) {
            std::size_t k = 0;
            while (k < asking.size() && asking[k]->done && !asking[k]->hit)
                ++k;
            if (k < asking.size() && asking[k]->done) {
                for (std::size_t later = k + 1; later < asking.size(); ++later) {
                    if (!asking[later]->done) {
                        asking[later]->notWaited = true;
                        asking[later]->cancel = true;
                    }
                }
            }
            if (query.cancel && query.cancel->load()) {
                for (const std::unique_ptr<Asking>& one : asking)
                    one->cancel = true;
            }
            bool all = true;
            for (const std::unique_ptr<Asking>& one : asking)
                all = all && one->done;
            if (all)
                break;
            settled.wait_for(waiting, std::chrono::milliseconds(5));
        }
    }
    for (std::thread& thread : threads)
        thread.join();

    std::optional<SearchOutcome> found;
    bool allAnswered = asked.front().Answered();
    bool cancelled = false;
    for (std::size_t i = 0, k = 0; i < then_.size(); ++i) {
        if (k >= places.size() || places[k] != i) {
            asked.push_back({then_[i].source->Name(), Heard::Resting});
            allAnswered = false;
            continue;
        }
        Asking& one = *asking[k++];
        if (one.notWaited)
            continue;  // an earlier source had it
        const SearchOutcome& said = one.outcome;
        if (said.timedOut)
            then_[i].restingUntil = Clock::now() + std::chrono::minutes(kRestMinutes);
        if (found)
            continue;
        if (said.kind == OutcomeKind::Cancelled) {
            cancelled = true;
            continue;
        }
        const std::u16string name = then_[i].source->Name();
        if (one.hit) {
            found = std::move(one.outcome);
            asked.push_back({name, Heard::Nothing});
            continue;
        }
        const Heard heard = said.kind == OutcomeKind::Failed ? Heard::NoAnswer
                            : said.kind == OutcomeKind::Records && !said.records.empty() ? Heard::Untitled
                                                                                         : Heard::Nothing;
        allAnswered = allAnswered && heard != Heard::NoAnswer;
        asked.push_back({name, heard});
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
