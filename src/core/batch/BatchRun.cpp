#include "batch/BatchRun.h"

#include "hits/HitList.h"
#include "search/SourceChain.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Batch {

namespace {

std::u16string Number(long long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

void BatchRun::Tell(RunEvent event, const StepResult* step) {
    if (observer_)
        observer_->RunChanged(*this, event, step);
}

void BatchRun::Load(std::vector<std::u16string> lines) {
    if (SetUp())
        return;
    // The list has a single column: an entry is the line's text up to its first tab.
    for (std::u16string& line : lines) {
        if (const std::size_t tab = line.find(u'\t'); tab != std::u16string::npos)
            line.erase(tab);
    }
    pending_ = std::move(lines);
    stoppedAt_ = 0;
    Tell(RunEvent::Loaded);
}

void BatchRun::Clear() {
    if (SetUp())
        return;
    pending_.clear();
    notFound_.clear();
    position_ = 0;
    total_ = 0;
    stoppedAt_ = 0;
    tally_ = {};
    ++generation_;
    Tell(RunEvent::Cleared);
}

bool BatchRun::Start(std::int32_t from) {
    if (SetUp() || pending_.empty() || from < 0 || from >= static_cast<std::int32_t>(pending_.size()))
        return false;
    total_ = static_cast<std::int32_t>(pending_.size());
    position_ = from;
    if (from == 0)
        tally_ = {};
    stoppedAt_ = 0;
    unansweredInRow_ = 0;
    state_ = State::Running;
    ++generation_;
    Tell(RunEvent::Started);
    return true;
}

void BatchRun::Stop() {
    if (!SetUp())
        return;
    stoppedAt_ = position_ < total_ ? position_ : 0;
    position_ = 0;
    total_ = 0;
    state_ = State::Idle;
    ++generation_;
    Tell(RunEvent::Stopped);
}

void BatchRun::Pause() {
    if (state_ != State::Running)
        return;
    state_ = State::Paused;
    Tell(RunEvent::Paused);
}

void BatchRun::Resume() {
    if (state_ != State::Paused)
        return;
    state_ = State::Running;
    Tell(RunEvent::Resumed);
}

TickStep BatchRun::NextTick() const {
    if (state_ != State::Running)
        return TickStep::Nothing;
    if (position_ >= total_ || position_ >= static_cast<std::int32_t>(pending_.size()))
        return TickStep::Finish;
    return TickStep::Search;
}

void BatchRun::Advance() {
    if (position_ < total_)
        ++position_;
}

StepResult BatchRun::StepHeld() {
    StepResult result;
    if (!SetUp() || position_ >= total_ || position_ >= static_cast<std::int32_t>(pending_.size()))
        return result;
    notFound_.push_back({Entry(), NotFoundReason::Held, {}, {}});
    ++tally_.held;
    unansweredInRow_ = 0;  // nothing was asked of the sources: the streak is over
    result.kind = StepResult::Kind::NotFound;
    Advance();
    Tell(RunEvent::Stepped, &result);
    return result;
}

StepResult BatchRun::Step(const Search::SearchOutcome& outcome, std::u16string_view holdingNote) {
    StepResult result;
    // A paused run still takes the answer of the search that was under way when it was paused.
    if (!SetUp() || position_ >= total_ || position_ >= static_cast<std::int32_t>(pending_.size()))
        return result;
    const std::u16string& entry = Entry();
    switch (outcome.kind) {
        case Search::OutcomeKind::Cancelled:
            // Called off (a pause or a stop while the catalogues were asked): the entry stays where it
            // is, to be asked again when the run goes on.
            return result;
        case Search::OutcomeKind::Refused: {
            // The source will refuse every later entry too: the run stops, and from this entry on every
            // entry goes to the not-found list.
            const std::int32_t end = std::min<std::int32_t>(total_, static_cast<std::int32_t>(pending_.size()));
            for (std::int32_t i = position_; i < end; ++i)
                notFound_.push_back({pending_[static_cast<std::size_t>(i)], NotFoundReason::Refused, {}, {}});
            tally_.unanswered += std::max<std::int32_t>(0, end - position_);
            unansweredInRow_ = 0;
            position_ = total_;
            state_ = State::Idle;
            ++generation_;
            result.kind = StepResult::Kind::Stopped;
            result.message = outcome.stopMessage;
            Tell(RunEvent::Stepped, &result);
            return result;
        }
        case Search::OutcomeKind::Failed: {
            if (++unansweredInRow_ >= kUnansweredBeforePause) {
                // The service is not answering: the entries of the streak go back to pending (the earlier
                // ones were the last to join the not-found list), and the run waits to be resumed.
                const auto back = static_cast<std::size_t>(unansweredInRow_ - 1);
                notFound_.resize(notFound_.size() - std::min(back, notFound_.size()));
                tally_.unanswered -= static_cast<std::int32_t>(back);
                position_ -= static_cast<std::int32_t>(back);
                unansweredInRow_ = 0;
                state_ = State::Paused;
                result.kind = StepResult::Kind::Paused;
                result.message = std::u16string(kServiceSilentMessage);
                Tell(RunEvent::Stepped, &result);
                return result;
            }
            notFound_.push_back({entry, NotFoundReason::NoAnswer, outcome.asked, std::u16string(holdingNote)});
            ++tally_.unanswered;
            result.kind = StepResult::Kind::NotFound;
            Advance();
            Tell(RunEvent::Stepped, &result);
            return result;
        }
        case Search::OutcomeKind::NothingFound:
            notFound_.push_back({entry, NotFoundReason::NotFound, outcome.asked, std::u16string(holdingNote)});
            ++tally_.misses;
            result.kind = StepResult::Kind::NotFound;
            break;
        case Search::OutcomeKind::Records: {
            std::vector<Hits::Hit> hits =
                Hits::HitsOf(outcome.records, outcome.counts, outcome.nameOnHits ? outcome.source : std::u16string(),
                             Hits::Origin::BatchEntry, entry);
            if (outcome.nameOnHits)
                result.source = outcome.source;
            if (!hits.empty()) {
                ++tally_.hits;
                result.kind = StepResult::Kind::Hit;
                result.hits = hits.size();
                if (hits_) {
                    // Added whole before the step is told: a journal keeps the entry's hits with its step.
                    for (Hits::Hit& hit : hits)
                        hits_->Add(std::move(hit));
                }
            } else {
                // Every entry ends in one of the two lists: one whose records all lack a title too.
                notFound_.push_back({entry,
                                     outcome.records.empty() ? NotFoundReason::NotFound : NotFoundReason::Untitled,
                                     outcome.asked, std::u16string(holdingNote)});
                ++tally_.misses;
                result.kind = StepResult::Kind::NotFound;
            }
            break;
        }
    }
    unansweredInRow_ = 0;  // a source answered
    Advance();
    Tell(RunEvent::Stepped, &result);
    return result;
}

void BatchRun::Finish() {
    stoppedAt_ = 0;
    total_ = 0;
    position_ = 0;
    state_ = State::Idle;
    ++generation_;
    Tell(RunEvent::Finished);
}

void BatchRun::Restore(KeptRun kept) {
    pending_ = std::move(kept.pending);
    notFound_ = std::move(kept.notFound);
    total_ = std::max<std::int32_t>(0, kept.total);
    position_ = std::clamp<std::int32_t>(kept.position, 0, total_);
    state_ = kept.setUp && position_ < total_ ? State::Paused : State::Idle;
    options_ = kept.options;
    stoppedAt_ = 0;
    unansweredInRow_ = 0;
    // What the kept lists say of the run: its not-found entries by kind, the rest of the entries passed
    // over had hits (the journal keeps no tally of its own).
    tally_ = {};
    for (const NotFoundEntry& entry : notFound_) {
        switch (KindOf(entry.reason)) {
            case NotFoundKind::Miss: ++tally_.misses; break;
            case NotFoundKind::Held: ++tally_.held; break;
            case NotFoundKind::Unanswered: ++tally_.unanswered; break;
        }
    }
    tally_.hits = std::max<std::int32_t>(0, position_ - static_cast<std::int32_t>(notFound_.size()));
    ++generation_;
}

NotFoundKind KindOf(NotFoundReason reason) {
    switch (reason) {
        case NotFoundReason::NotFound:
        case NotFoundReason::Untitled:
            return NotFoundKind::Miss;
        case NotFoundReason::Held:
            return NotFoundKind::Held;
        case NotFoundReason::NoAnswer:
        case NotFoundReason::Refused:
            break;
    }
    return NotFoundKind::Unanswered;
}

std::u16string TallyText(const Tally& tally) {
    return u"命中" + Number(tally.hits) + u"条，未命中" + Number(tally.misses) + u"条，本馆已有" + Number(tally.held) +
           u"条，未能检索" + Number(tally.unanswered) + u"条。";
}

namespace {

// What the sources asked say of an entry, or what its reason says.
std::u16string NotesOfSources(const NotFoundEntry& entry) {
    if (entry.asked.size() < 2)
        return std::u16string(NoteOf(entry.reason));
    using Heard = Search::AskedSource::Heard;
    std::u16string nothing;
    std::u16string untitled;
    std::u16string silent;
    std::u16string resting;
    for (const Search::AskedSource& source : entry.asked) {
        std::u16string& list = source.heard == Heard::Nothing    ? nothing
                               : source.heard == Heard::Untitled ? untitled
                               : source.heard == Heard::Resting  ? resting
                                                                 : silent;
        list += (list.empty() ? u"" : u"、") + source.name;
    }
    std::u16string note;
    const auto add = [&note](const std::u16string& part) { note += (note.empty() ? u"" : u"；") + part; };
    if (!nothing.empty())
        add(nothing + u"均未命中");
    if (!untitled.empty())
        add(untitled + u"返回的记录都没有题名（已接着询问其后的检索目标）");
    if (!silent.empty())
        add(u"没有应答：" + silent + u"（不一定是未命中）");
    if (!resting.empty())
        add(u"未询问：" + resting + u"（刚才超时未应答，" + Number(Search::kRestMinutes) + u"分钟内不再询问）");
    return note;
}

}  // namespace

std::u16string NoteOf(const NotFoundEntry& entry) {
    std::u16string note = NotesOfSources(entry);
    if (!entry.holdingNote.empty())
        note += (note.empty() ? u"" : u"；") + entry.holdingNote;
    return note;
}


std::u16string_view NoteOf(NotFoundReason reason) {
    switch (reason) {
        case NotFoundReason::NoAnswer:
            return kNoAnswerNote;
        case NotFoundReason::Untitled:
            return kUntitledNote;
        case NotFoundReason::Held:
            return kHeldNote;
        case NotFoundReason::Refused:
            return kRefusedNote;
        case NotFoundReason::NotFound:
            break;
    }
    return {};
}

std::u16string ProgressLine(std::int32_t position, std::int32_t total) {
    return u"批处理信息:进度[" + Number(position) + u"/" + Number(total) + u"]";
}

std::u16string Percentage(std::int32_t position, std::int32_t total) {
    if (total <= 0)
        return u"0.00%";
    // Hundredths of a per cent, rounded half away from zero, in exact integers.
    const long long scaled = 10000LL * position;
    const long long sign = scaled < 0 ? -1 : 1;
    const long long hundredths = sign * ((2 * sign * scaled + total) / (2LL * total));
    const long long whole = hundredths / 100;
    const long long part = (hundredths < 0 ? -hundredths : hundredths) % 100;
    return (hundredths < 0 && whole == 0 ? u"-" : u"") + Number(whole) + u"." + (part < 10 ? u"0" : u"") +
           Number(part) + u"%";
}

std::u16string ProgressBarText(std::int32_t position, std::int32_t total) {
    return u"已处理" + Number(position) + u"条ISBN，进度：" + Percentage(position, total);
}

std::u16string NotFoundCountText(std::int32_t count) {
    return u"NOTFOUND:" + Number(count) + u"条";
}

}  // namespace Batch
