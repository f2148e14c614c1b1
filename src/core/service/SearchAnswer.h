// What a search answer says: no hits, one of three status words, or records to cut out of the body.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Service {

enum class SearchAnswerKind { NoHits, DatabaseError, UserOrBalance, PasswordOrBalance, Records };

// The whole body compared exactly: empty or "[]", "err0", "err1", "err2"; anything else is records.
SearchAnswerKind ClassifySearchAnswer(std::u16string_view body);

// The message a single search shows for the kind (title "温馨提示"), or the empty text for records.
std::u16string_view SingleSearchMessage(SearchAnswerKind kind);

// The message of a single search whose exchange failed (no connection, no answer in time, an answer cut
// off or not understood, a status other than 200): it must not read as "the service has no such record".
inline constexpr std::u16string_view kSearchExchangeFailedMessage =
    u"对不起,无法连接检索服务器或服务器没有应答,请稍后重试!";

// The message a batch run shows before it stops, or the empty text when the run goes on.
std::u16string_view BatchSearchMessage(SearchAnswerKind kind);

// The record strings of a body in body order: for each record object, the text after its "marcnr"
// member's opening quote up to the escaped final field terminator that closes the object. Nothing is
// unescaped or checked; an object without the member gives nothing, and so does text after the last one.
std::vector<std::u16string> ExtractRecordStrings(std::u16string_view body);

inline constexpr std::u16string_view kRecordSeparator = u"\\u001e\"}";
inline constexpr std::u16string_view kRecordMarker = u"\"marcnr\":\"";

}  // namespace Service
