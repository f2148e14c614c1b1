// The three requests the program sends, built by plain concatenation in a fixed order. Credentials
// travel in the query string because that is what the service speaks.
#pragma once

#include <string>
#include <string_view>

namespace Service {

class Session;

enum class SearchKind { Isbn, Title, SeriesTitle };

// The query key of a search kind: "isbn", "ztming" or "SeriesName".
std::u16string_view SearchKindKey(SearchKind kind);

// "&caifang=2" for acquisition data only, else "&caifang=1" when acquisition data may stand in for a
// missing standard record, else nothing.
std::u16string_view AcquisitionFilter(bool acceptAcquisitionWithoutStandard, bool acquisitionOnly);

// A fresh pseudo-random number from 0 up to 1 as decimal text (up to seven significant digits), so
// that no two requests in a row share a URL.
std::u16string MakeCacheBuster();

// The login: user name and password as typed; they are encoded here.
std::u16string LoginUrl(std::u16string_view baseUrl, std::u16string_view user, std::u16string_view password,
                        std::u16string_view cacheBuster);

// The single search: the session's encoded credentials, the acquisition part, the kind, the search text
// (already trimmed; encoded here) and the record limit as typed into the window, written in decimal.
std::u16string SingleSearchUrl(const Session& session, std::u16string_view acquisition, SearchKind kind,
                               std::u16string_view text, long long limit, std::u16string_view cacheBuster);

// The batch search: one pending list entry, unchanged but encoded, and always 399 records.
std::u16string BatchSearchUrl(const Session& session, std::u16string_view acquisition,
                              std::u16string_view isbnEntry, std::u16string_view cacheBuster);

inline constexpr int kBatchRecordLimit = 399;

}  // namespace Service
