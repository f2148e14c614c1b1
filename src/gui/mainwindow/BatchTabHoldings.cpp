// The batch tab and the library's own catalogue: with "本馆已有的ISBN不再套录" ticked, an entry the library
// already holds is not sent to the record service (nothing is paid for it) but goes to the not-found list
// as "本馆已有". The entries are asked ahead of the run, on the watch's own thread, so the run keeps its
// pace; an entry whose answer has not come yet is looked at again at the next tick, and one the catalogue
// did not answer in time is searched as if the box were not ticked, its tool tip saying so.
#include "mainwindow/BatchTab.h"

#include "mainwindow/HoldingsWatch.h"

#include <QCheckBox>

#include <algorithm>
#include <vector>

namespace MainWindow {

namespace {

// How many entries ahead of the run are asked about.
constexpr std::int32_t kAhead = 8;

}  // namespace

BatchTab::BeforeSearch BatchTab::AskHoldings(std::u16string& note) {
    if (!CheckOwn->isChecked() || !holdings_.HasCatalogue())
        return BeforeSearch::Search;
    const std::int32_t position = run_.Position();
    const std::int32_t end = std::min<std::int32_t>(position + kAhead, static_cast<std::int32_t>(run_.Pending().size()));
    holdings_.Ahead(std::vector<std::u16string>(run_.Pending().begin() + position, run_.Pending().begin() + end));
    const std::optional<Search::HoldingAnswer> answer = holdings_.EntryAnswer(run_.Entry());
    if (!answer) {
        const auto now = std::chrono::steady_clock::now();
        if (waitingFor_ != position || waitingGeneration_ != run_.Generation()) {
            waitingFor_ = position;
            waitingGeneration_ = run_.Generation();
            waitingSince_ = now;
        }
        // Connecting, searching and fetching may each take the target's time-out.
        if (now - waitingSince_ < 3 * holdings_.AnswerWithin() + std::chrono::seconds(1))
            return BeforeSearch::Wait;
        note = u"本馆目录没有及时回应，未能查看本馆是否已有";
        return BeforeSearch::Search;
    }
    switch (answer->holding) {
        case Hits::Holding::Held:
            return BeforeSearch::Held;
        case Hits::Holding::Unchecked:
            note = u"未能查看本馆是否已有：" + answer->reason;
            return BeforeSearch::Search;
        case Hits::Holding::Missing:
        case Hits::Holding::Unknown:
            break;
    }
    return BeforeSearch::Search;
}

}  // namespace MainWindow
