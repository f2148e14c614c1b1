// The batch run's state and rules, without windows: what each timer tick does, what the start, stop,
// pause, resume, finish and abort change, what an answer means for its entry, and the progress texts.
// The batch tab holds one and shows what it says.
#pragma once

#include "service/SearchAnswer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Batch {

// What one tick is to do.
enum class TickStep {
    Nothing,  // not running (never started, stopped, finished, paused)
    Finish,   // every entry has been tried: the run ends with its message
    Search,   // search the entry at Position()
};

// What the answer to one entry means.
enum class EntryOutcome {
    NotFound,        // no record: the entry goes to the not-found list
    ExchangeFailed,  // no answer (unreachable, time-out, status other than 200): not found, and marked so
    Records,         // rows for its records
    Abort,           // an error word: the run stops (see AbortMessage)
};

class BatchRun {
  public:
    bool Running() const { return running_; }
    std::int32_t Position() const { return position_; }
    std::int32_t Total() const { return total_; }
    // Whether a run is set up (started and not yet stopped, finished or aborted), running or paused.
    bool SetUp() const { return total_ > 0 && position_ < total_; }
    // Changes whenever the run is started, stopped, finished, aborted or cleared: a tick that began under
    // one number and finds another (the user stopped the run while it wrote its rows) leaves the run alone.
    std::uint32_t Generation() const { return generation_; }

    // A run over `entries` entries from the first; false (and nothing changes) for an empty list.
    bool Start(std::int32_t entries);
    // Stopped by the user: back to no run.
    void Stop();
    void Pause() { running_ = false; }
    void Resume() { running_ = true; }

    // What the next tick does. `entries` is the pending list's length now: a run never searches past it.
    TickStep NextTick(std::int32_t entries) const;
    // One entry done; never past the total.
    void Advance() {
        if (position_ < total_)
            ++position_;
    }
    // The run ended after its last entry.
    void Finish();
    // The run stops on an error word for the entry at Position(): from there on every entry goes to the
    // not-found list (returns that first index); the position becomes the total.
    std::int32_t Abort();
    // The batch data was cleared: no run can be started again without a new list.
    void ClearTotal() {
        total_ = 0;
        ++generation_;
    }

  private:
    bool running_ = false;
    std::int32_t position_ = 0;
    std::int32_t total_ = 0;
    std::uint32_t generation_ = 0;
};

// What the body of a batch answer (or its failure) means for the entry.
EntryOutcome OutcomeOf(bool exchangeFailed, std::u16string_view body);

// "批处理信息:进度[" position "/" total "]".
std::u16string ProgressLine(std::int32_t position, std::int32_t total);
// The percentage position / total × 100 as "#0.00" followed by "%" (halves rounded away from zero).
std::u16string Percentage(std::int32_t position, std::int32_t total);
// "已处理" position "条ISBN，进度：" percentage: the progress bar's text.
std::u16string ProgressBarText(std::int32_t position, std::int32_t total);
// "NOTFOUND:" count "条".
std::u16string NotFoundCountText(std::int32_t count);

inline constexpr std::u16string_view kBatchFinishedMessage = u"恭喜,套录完毕!";

}  // namespace Batch
