#include "batch/BatchRun.h"

#include <string>

namespace Batch {

namespace {

std::u16string Number(long long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

bool BatchRun::Start(std::int32_t entries) {
    if (entries <= 0)
        return false;
    total_ = entries;
    position_ = 0;
    running_ = true;
    ++generation_;
    return true;
}

void BatchRun::Stop() {
    position_ = 0;
    total_ = 0;
    running_ = false;
    ++generation_;
}

TickStep BatchRun::NextTick(std::int32_t entries) const {
    if (!running_)
        return TickStep::Nothing;
    // A list shorter than when the run started (a reload or a clear during the run) ends it as well.
    if (position_ >= total_ || position_ >= entries)
        return TickStep::Finish;
    return TickStep::Search;
}

void BatchRun::Finish() {
    total_ = 0;
    position_ = 0;
    running_ = false;
    ++generation_;
}

std::int32_t BatchRun::Abort() {
    const std::int32_t from = position_;
    position_ = total_;
    running_ = false;
    ++generation_;
    return from;
}

EntryOutcome OutcomeOf(bool exchangeFailed, std::u16string_view body) {
    if (exchangeFailed)
        return EntryOutcome::ExchangeFailed;
    switch (Service::ClassifySearchAnswer(body)) {
        case Service::SearchAnswerKind::NoHits:
            return EntryOutcome::NotFound;
        case Service::SearchAnswerKind::DatabaseError:
        case Service::SearchAnswerKind::UserOrBalance:
        case Service::SearchAnswerKind::PasswordOrBalance:
            return EntryOutcome::Abort;
        case Service::SearchAnswerKind::Records:
            break;
    }
    return body.find(Service::kRecordSeparator) == std::u16string_view::npos ? EntryOutcome::NotFound
                                                                             : EntryOutcome::Records;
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
