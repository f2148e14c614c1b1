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
    hits_.push_back(std::move(hit));
    Tell(HitEvent::Added, hits_.size() - 1);
}

void HitList::EndAnswer() {
    Tell(HitEvent::AnswerEnded);
}

void HitList::Replace(std::size_t index, std::u16string_view record, Decode::RecordEncoding counts) {
    Hit& old = hits_.at(index);
    Hit hit = MakeHit(record, counts, old.source, old.origin, old.from);
    hit.edited = true;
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

void HitList::MarkExported() {
    for (Hit& hit : hits_)
        hit.exported = true;
    Tell(HitEvent::Exported);
}

}  // namespace Hits
