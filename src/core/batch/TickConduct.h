// How one tick of a batch run is conducted, without windows: what the tick is to do (nothing, finish,
// wait for the own catalogue, leave a held book out, or search), the search itself as a piece of work the
// window runs off its thread in its own way, and the outcome stepped into the run. With "leave out what
// the library holds" chosen and an own catalogue watched, the entries ahead of the run are asked about
// before it reaches them, so the run keeps its pace: an entry whose answer has not come yet is waited
// for at the next tick (up to three of the catalogue's time-outs), one the catalogue held is stepped over
// unsearched, and one it could not answer for is searched as usual, its note saying so.
#pragma once

#include "batch/BatchRun.h"
#include "search/SearchOutcome.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace Holdings {
class Watch;
}

namespace Search {
class Sources;
}

namespace Batch {

// How many entries ahead of the run the own catalogue is asked about.
inline constexpr std::int32_t kAskedAhead = 8;

struct TickPlan {
    enum class Do {
        Nothing,  // no run going, or the own catalogue's answer is on its way: the next tick looks again
        Finish,   // every entry has been tried
        Held,     // the library holds the entry: stepped over unsearched
        Search,   // run `find` (off the window's thread) and hand its outcome to End
    };
    Do what = Do::Nothing;
    std::function<Search::SearchOutcome()> find;  // for Search: the batch source's search for the entry
    bool heedsCancel = false;                     // the search ends at once when the cancel flag turns
    std::u16string holdingNote;                   // why the own catalogue could not say, if it could not
    std::uint32_t generation = 0;                 // the run's, when the tick began
};

class TickConduct {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Conducts the ticks of `run`, searching the batch source of `sources` and asking `holdings` (null
    // for none) about entries ahead; each must outlive the conduct.
    TickConduct(BatchRun& run, Search::Sources& sources, Holdings::Watch* holdings,
                Clock clock = std::chrono::steady_clock::now);

    // What this tick is to do, for entries searched with `options`; the search heeds `cancel`.
    TickPlan Begin(const RunOptions& options, const std::atomic<bool>* cancel);
    // The step of a plan to leave out (Held) or of a search's outcome (Search). Throws as the run's
    // Step does when no memory holds the entry's hits (the entry is then asked again at the next tick).
    StepResult End(const TickPlan& plan, const Search::SearchOutcome& outcome);

  private:
    enum class Before { Search, Wait, Held };
    Before AskHoldings(std::u16string& note);

    BatchRun& run_;
    Search::Sources& sources_;
    Holdings::Watch* holdings_;
    Clock clock_;
    RunOptions options_;
    // The entry whose holdings answer the run waits for, and since when (its position in this run).
    std::int32_t waitingFor_ = -1;
    std::uint32_t waitingGeneration_ = 0;
    std::chrono::steady_clock::time_point waitingSince_;
};

}  // namespace Batch
