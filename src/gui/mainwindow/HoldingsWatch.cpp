#include "mainwindow/HoldingsWatch.h"

#include "batch/NormalizeIsbn.h"
#include "marc/ResultRow.h"
#include "search/SourceChain.h"
#include "text/TextCodecs.h"

#include <QMetaObject>
#include <QPointer>

#include <exception>

namespace MainWindow {

HoldingsWatch::HoldingsWatch(Hits::HitList& hits, QObject* parent) : QObject(parent), hits_(hits) {
    hits_.Observe(this);
}

HoldingsWatch::~HoldingsWatch() {
    hits_.Forget(this);
    Stop();
}

void HoldingsWatch::SetCatalogue(std::unique_ptr<const Search::Source> own, std::chrono::seconds answerWithin) {
    Stop();
    own_ = std::move(own);
    answerWithin_ = answerWithin;
    ++generation_;
    entries_.clear();
    askedEntries_.clear();
    if (own_)
        Start();
    for (std::size_t i = 0; i < hits_.Count(); ++i) {
        const Hits::Hit& hit = hits_.At(i);
        if (!own_) {
            if (hit.holding != Hits::Holding::Unknown)
                hits_.SetHolding(hit.serial, i, Hits::Holding::Unknown);
            continue;
        }
        AskAbout(hit, i);
    }
}

void HoldingsWatch::AskAbout(const Hits::Hit& hit, std::size_t index) {
    const std::u16string& isbn = hit.cells[Decode::kStandardNumberColumn];
    if (!own_ || !worker_.joinable() || isbn.empty())
        return;
    const std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back({false, hit.serial, index, isbn, generation_});
    wake_.notify_one();
}

void HoldingsWatch::Ahead(const std::vector<std::u16string>& entries) {
    if (!own_ || !worker_.joinable())
        return;
    std::vector<Job> added;
    const auto now = std::chrono::steady_clock::now();
    for (const std::u16string& entry : entries) {
        std::u16string key = Decode::ListKey(entry);
        // One that could not be checked is asked again once a rest has gone by since.
        const auto answered = entries_.find(key);
        if (answered != entries_.end() && answered->second.answer.holding == Hits::Holding::Unchecked &&
            answered->second.answer.reason != Search::kNoIsbn &&
            now - answered->second.at >= std::chrono::minutes(Search::kRestMinutes)) {
            entries_.erase(answered);
            askedEntries_.erase(key);
        }
        if (askedEntries_.insert(std::move(key)).second)
            added.push_back({true, 0, 0, entry, generation_});
    }
    if (added.empty())
        return;
    const std::lock_guard<std::mutex> lock(mutex_);
    // Ahead of the hits: the run is waiting for these.
    jobs_.insert(jobs_.begin(), added.begin(), added.end());
    wake_.notify_one();
}

std::optional<Search::HoldingAnswer> HoldingsWatch::EntryAnswer(const std::u16string& entry) const {
    const auto found = entries_.find(Decode::ListKey(entry));
    if (found == entries_.end())
        return std::nullopt;
    return found->second.answer;
}

void HoldingsWatch::HitsChanged(const Hits::HitList& hits, Hits::HitEvent event, std::size_t index) {
    switch (event) {
        case Hits::HitEvent::Added:
        case Hits::HitEvent::Replaced:
            AskAbout(hits.At(index), index);
            return;
        case Hits::HitEvent::Cleared: {
            const std::lock_guard<std::mutex> lock(mutex_);
            std::erase_if(jobs_, [](const Job& job) { return !job.entry; });
            return;
        }
        case Hits::HitEvent::Removed:
        case Hits::HitEvent::Exported:
        case Hits::HitEvent::AnswerEnded:
        case Hits::HitEvent::HoldingKnown:
        case Hits::HitEvent::ExportStarting:
        case Hits::HitEvent::ExportAbandoned:
            return;  // a removed hit's answer finds no hit and is dropped
    }
}

void HoldingsWatch::Start() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = false;
    }
    cancel_ = false;
    try {
        worker_ = std::thread([this, own = own_.get()] { Work(*own); });
    } catch (const std::exception&) {
        // No thread for it: nothing is asked, every hit stays as not known.
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.clear();
    }
}

void HoldingsWatch::Stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    cancel_ = true;  // a catalogue search under way ends at once
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void HoldingsWatch::Work(const Search::Source& own) {
    // Until when the catalogue is rested: it ran out of its time-out a moment ago.
    std::optional<std::chrono::steady_clock::time_point> restingUntil;
    while (true) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        Search::HoldingAnswer answer;
        const auto now = std::chrono::steady_clock::now();
        if (restingUntil && now < *restingUntil) {
            answer = {Hits::Holding::Unchecked,
                      u"本馆目录刚才超时没有回应，" + Decode::DecimalText(Search::kRestMinutes) + u"分钟内不再询问",
                      false};
        } else {
            restingUntil.reset();
            try {
                answer = Search::AskHolding(own, job.text, &cancel_);
            } catch (const std::exception&) {
                answer = {Hits::Holding::Unchecked, u"内存不足", false};
            }
            if (answer.timedOut)
                restingUntil = std::chrono::steady_clock::now() + std::chrono::minutes(Search::kRestMinutes);
        }
        if (answer.holding == Hits::Holding::Unknown)
            continue;  // called off
        // Back on the window's thread; dropped with the watch if it has gone.
        QMetaObject::invokeMethod(
            this,
            [this, job = std::move(job), answer = std::move(answer)]() mutable {
                if (job.generation != generation_)
                    return;  // asked of a catalogue that is no longer the own one
                if (job.entry) {
                    entries_[Decode::ListKey(job.text)] = {answer, std::chrono::steady_clock::now()};
                    emit EntryAnswered();
                    return;
                }
                hits_.SetHolding(job.serial, job.hint, answer.holding, std::move(answer.reason));
            },
            Qt::QueuedConnection);
    }
}

}  // namespace MainWindow
