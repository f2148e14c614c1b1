#include "search/PaidService.h"

#include "service/SearchAnswer.h"
#include "service/ServiceGet.h"
#include "service/ServiceRequests.h"

#include <exception>
#include <string>

namespace Search {

namespace {

std::u16string Ascii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

Service::SearchKind ServiceKind(SearchKind kind) {
    switch (kind) {
        case SearchKind::Title:
            return Service::SearchKind::Title;
        case SearchKind::SeriesTitle:
            return Service::SearchKind::SeriesTitle;
        case SearchKind::Isbn:
            break;
    }
    return Service::SearchKind::Isbn;
}

}  // namespace

PaidService::PaidService(const Service::Session& session, Exchange exchange)
    : session_(session), exchange_(exchange) {}

std::u16string PaidService::Name() const {
    return u"检索服务器";
}

SearchOutcome PaidService::Find(const Query& query) const {
    std::u16string failure;
    std::u16string body;
    try {
        const std::u16string_view filter =
            Service::AcquisitionFilter(acquisition_.acceptWithoutStandard, acquisition_.acquisitionOnly);
        const bool batch = exchange_ == Exchange::Batch;
        const std::u16string url =
            batch ? Service::BatchSearchUrl(session_, filter, query.text, Service::MakeCacheBuster())
                  : Service::SingleSearchUrl(session_, filter, ServiceKind(query.kind), query.text, query.limit,
                                             Service::MakeCacheBuster());
        const Service::ServiceAnswer answer =
            Service::ServiceGet(url, batch ? Service::kBatchSearchTimeouts : Service::kSingleSearchTimeouts);
        if (answer.status != 200)
            failure = u"HTTP " + Ascii(std::to_string(answer.status));
        else
            body = answer.body;
    } catch (const std::exception& e) {
        // No connection, a time-out, an answer that could not be read or held. The error's text never
        // holds the request's query string, so the password stays out of it.
        failure = Ascii(e.what());
        if (failure.empty())
            failure = u"exchange failed";
    }
    SearchOutcome outcome = PaidServiceOutcome(failure, body);
    outcome.source = Name();
    return outcome;
}

SearchOutcome PaidServiceOutcome(std::u16string_view failure, std::u16string_view body) {
    SearchOutcome outcome;
    if (!failure.empty()) {
        outcome.kind = OutcomeKind::Failed;
        outcome.detail = failure;
        // Said as what it is: a cataloguer reads "nothing found" as "the service has no such record".
        outcome.message = Service::kSearchExchangeFailedMessage;
        return outcome;
    }
    const Service::SearchAnswerKind kind = Service::ClassifySearchAnswer(body);
    outcome.message = Service::SingleSearchMessage(kind);
    switch (kind) {
        case Service::SearchAnswerKind::NoHits:
            outcome.kind = OutcomeKind::NothingFound;
            return outcome;
        case Service::SearchAnswerKind::DatabaseError:
        case Service::SearchAnswerKind::UserOrBalance:
        case Service::SearchAnswerKind::PasswordOrBalance:
            outcome.kind = OutcomeKind::Refused;
            outcome.detail = body;
            outcome.stopMessage = Service::BatchSearchMessage(kind);
            return outcome;
        case Service::SearchAnswerKind::Records:
            break;
    }
    outcome.kind = OutcomeKind::Records;
    try {
        // The service's records count their numbers in GBK: held as GBK bytes, once.
        for (const std::u16string& record : Service::ExtractRecordStrings(body))
            outcome.records.push_back(Iso2709::Record::OfText(record, Decode::RecordEncoding::Gbk));
    } catch (const std::exception&) {
        outcome.records.clear();  // no memory for them: as an answer with none to cut out
    }
    return outcome;
}

}  // namespace Search
