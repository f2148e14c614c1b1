#include "hits/HitList.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Hits {

void HitList::Observe(HitObserver* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void HitList::Forget(HitObserver* observer) {
    std::erase(observers_, observer);
}

void HitList::Tell(HitEvent event, std::size_t index) {
    // A copy: an observer may stop observing while it is told.
    const std::vector<HitObserver*> observers = observers_;
    for (HitObserver* observer : observers)
        observer->HitsChanged(*this, event, index);
}

void HitList::Add(Hit hit) {
    hit.serial = nextSerial_;
    hits_.push_back(std::move(hit));
    ++nextSerial_;
    Tell(HitEvent::Added, hits_.size() - 1);
}

void HitList::EndAnswer() {
    Tell(HitEvent::AnswerEnded);
}

void HitList::Replace(std::size_t index, std::u16string_view record, Decode::RecordEncoding counts) {
    Hit& old = hits_.at(index);
    Hit hit = MakeHit(record, counts, old.source, old.origin, old.from);
    hit.edited = true;
    hit.serial = old.serial;  // the same hit; what the library holds is asked again for its new record
    old = std::move(hit);
    Tell(HitEvent::Replaced, index);
}

void HitList::Remove(std::size_t index) {
    if (index >= hits_.size())
        throw std::out_of_range("no such hit");
    hits_.erase(hits_.begin() + static_cast<std::ptrdiff_t>(index));
    Tell(HitEvent::Removed, index);
}

void HitList::Clear() {
    hits_.clear();
    hits_.shrink_to_fit();
    Tell(HitEvent::Cleared);
}

void HitList::SetHolding(std::uint64_t serial, std::size_t hint, Holding holding, std::u16string note) {
    // Hits only move up (a removal before them), and serials grow with the index.
    std::size_t at = std::min(hint, hits_.empty() ? 0 : hits_.size() - 1);
    while (at > 0 && !hits_.empty() && hits_[at].serial > serial)
        --at;
    if (at >= hits_.size() || hits_[at].serial != serial)
        return;  // removed, or cleared, since it was asked
    hits_[at].holding = holding;
    hits_[at].holdingNote = std::move(note);
    Tell(HitEvent::HoldingKnown, at);
}

void HitList::MarkExported() {
    for (Hit& hit : hits_)
        hit.exported = true;
    Tell(HitEvent::Exported);
}

void HitList::BeginExport(ExportUnderWay exporting) {
    exporting_ = std::move(exporting);
    Tell(HitEvent::ExportStarting);
}

void HitList::EndExport(bool written) {
    if (written) {
        MarkExported();  // observers still see the export under way as they are told
        exporting_.reset();
        return;
    }
    Tell(HitEvent::ExportAbandoned);
    exporting_.reset();
}

}  // namespace Hits
