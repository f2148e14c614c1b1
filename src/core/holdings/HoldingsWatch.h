// Asks the library's own catalogue whether the library already holds the book of each hit, on a thread
// of its own, one hit after another as they are found, so that no search and no batch tick waits for it;
// what it says goes into the hit list (the grid greys a held book's row). Hits edited are asked again,
// and every hit when the own catalogue changes. Entries of a batch run are asked ahead of the run the
// same way (Ahead), so that the run can leave out a book the library holds without waiting for the check.
// A catalogue that ran out of its time-out is rested as the batch chain rests a source (Search::
// kRestMinutes): meanwhile every question is answered at once as not checked, so a dead catalogue costs
// one time-out, not one for each entry. An entry that could not be checked is asked again once the rest
// is over (a reloaded list, a later run), never taken as not checkable for the whole session.
//
// The answers come back on the thread that owns the hit list through `post`, which the program gives
// (a window's event queue); the watch never touches the list from its own thread.
#pragma once

#include "catalogue/Target.h"
#include "hits/HitList.h"
#include "holdings/HoldingAnswer.h"
#include "search/Source.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Holdings {

class Watch : private Hits::HitObserver {
  public:
    // Runs a piece of work later on the thread that owns the hit list (the watch calls it from its own).
    using Post = std::function<void(std::function<void()>)>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Follows `hits`, which must outlive the watch; `post` carries answers back to the hit list's thread,
    // `clock` tells the time of rests (the steady clock unless a test gives its own).
    Watch(Hits::HitList& hits, Post post, Clock clock = std::chrono::steady_clock::now);
    ~Watch() override;
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // The list of catalogues as it is now: the target marked as the own catalogue is asked from now on
    // (by a source and a connection of its own). Only when that target itself changed is what was asked
    // before dropped and every listed hit asked again.
    void FollowTargets(const std::vector<Catalogue::Target>& targets);
    // The own catalogue from now on (null for none), each of its exchanges given `answerWithin`.
    void SetCatalogue(std::unique_ptr<const Search::Source> own,
                      std::chrono::seconds answerWithin = std::chrono::seconds(10));
    bool HasCatalogue() const { return own_ != nullptr; }
    std::chrono::seconds AnswerWithin() const { return answerWithin_; }

    // Entries of a batch run to ask about before the run reaches them, each once (by its ISBN key).
    void Ahead(const std::vector<std::u16string>& entries);
    // What the catalogue said of a batch entry, once it has said it.
    std::optional<HoldingAnswer> EntryAnswer(const std::u16string& entry) const;

  private:
    struct Job {
        bool entry = false;  // a batch entry, else a hit
        std::uint64_t serial = 0;
        std::size_t hint = 0;
        std::u16string text;           // the ISBN asked about
        std::uint32_t generation = 0;  // of the catalogue it was asked of
    };

    void HitsChanged(const Hits::HitList& hits, Hits::HitEvent event, std::size_t index) override;
    void AskAbout(const Hits::Hit& hit, std::size_t index);
    void Start();
    void Stop();
    void Work(const Search::Source& own);
    // On the hit list's thread: what the catalogue said of `job`.
    void Answered(const Job& job, HoldingAnswer answer);

    Hits::HitList& hits_;
    Post post_;
    Clock clock_;
    // Shared with the work posted back: work that arrives after the watch has gone does nothing.
    std::shared_ptr<Watch*> self_;
    std::optional<Catalogue::Target> ownTarget_;  // the target the watch asks, when it follows a list
    std::unique_ptr<const Search::Source> own_;
    std::chrono::seconds answerWithin_{10};
    std::thread worker_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::uint32_t generation_ = 0;  // turned with every change of catalogue: older answers are dropped
    std::atomic<bool> cancel_{false};
    struct KnownEntry {
        HoldingAnswer answer;
        std::chrono::steady_clock::time_point at;
    };
    std::map<std::u16string, KnownEntry> entries_;  // by ISBN key: answered
    std::set<std::u16string> askedEntries_;         // by ISBN key: queued or answered
};

}  // namespace Holdings
