// Asks the library's own catalogue whether the library already holds the book of each hit, on a thread
// of its own, one hit after another as they are found, so that no search and no batch tick waits for it;
// what it says goes into the hit list (the grid greys a held book's row). Hits edited are asked again,
// and every hit when the own catalogue changes. Entries of a batch run are asked ahead of the run the
// same way (Ahead), so that the run can leave out a book the library holds without waiting for the check.
// A catalogue that ran out of its time-out is rested as the batch chain rests a source (Search::
// kRestMinutes): meanwhile every question is answered at once as not checked, so a dead catalogue costs
// one time-out, not one for each entry. An entry that could not be checked is asked again once the rest
// is over (a reloaded list, a later run), never taken as not checkable for the whole session.
#pragma once

#include "hits/HitList.h"
#include "search/Holdings.h"
#include "search/Source.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace MainWindow {

class HoldingsWatch : public QObject, private Hits::HitObserver {
    Q_OBJECT

  public:
    // Follows `hits`, which must outlive the watch.
    explicit HoldingsWatch(Hits::HitList& hits, QObject* parent = nullptr);
    ~HoldingsWatch() override;

    // The own catalogue from now on (null for none): what was asked of the one before is dropped, and
    // every listed hit is asked again.
    // `answerWithin` is how long one answer may take (the target's time-out for each of its exchanges).
    void SetCatalogue(std::unique_ptr<const Search::Source> own, std::chrono::seconds answerWithin = std::chrono::seconds(10));
    bool HasCatalogue() const { return own_ != nullptr; }
    std::chrono::seconds AnswerWithin() const { return answerWithin_; }

    // Entries of a batch run to ask about before the run reaches them, each once (by its ISBN key).
    void Ahead(const std::vector<std::u16string>& entries);
    // What the catalogue said of a batch entry, once it has said it.
    std::optional<Search::HoldingAnswer> EntryAnswer(const std::u16string& entry) const;

  signals:
    // A batch entry's answer came in.
    void EntryAnswered();

  private:
    struct Job {
        bool entry = false;  // a batch entry, else a hit
        std::uint64_t serial = 0;
        std::size_t hint = 0;
        std::u16string text;  // the ISBN asked about
        std::uint32_t generation = 0;  // of the catalogue it was asked of
    };

    void HitsChanged(const Hits::HitList& hits, Hits::HitEvent event, std::size_t index) override;
    void AskAbout(const Hits::Hit& hit, std::size_t index);
    void Start();
    void Stop();
    void Work(const Search::Source& own);

    Hits::HitList& hits_;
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
        Search::HoldingAnswer answer;
        std::chrono::steady_clock::time_point at;
    };
    std::map<std::u16string, KnownEntry> entries_;  // by ISBN key: answered
    std::set<std::u16string> askedEntries_;            // by ISBN key: queued or answered
};

}  // namespace MainWindow
