#include "service/SearchAnswer.h"

namespace Service {

SearchAnswerKind ClassifySearchAnswer(std::u16string_view body) {
    if (body.empty() || body == u"[]")
        return SearchAnswerKind::NoHits;
    if (body == u"err0")
        return SearchAnswerKind::DatabaseError;
    if (body == u"err1")
        return SearchAnswerKind::UserOrBalance;
    if (body == u"err2")
        return SearchAnswerKind::PasswordOrBalance;
    return SearchAnswerKind::Records;
}

std::u16string_view SingleSearchMessage(SearchAnswerKind kind) {
    switch (kind) {
        case SearchAnswerKind::NoHits:
            return u"对不起,未命中任何数据!";
        case SearchAnswerKind::DatabaseError:
            return u"对不起,数据库连接错误!";
        case SearchAnswerKind::UserOrBalance:
            return u"对不起,用户名错误或余额不足!";
        case SearchAnswerKind::PasswordOrBalance:
            return u"对不起,密码错误或余额不足!";
        case SearchAnswerKind::Records:
            break;
    }
    return u"";
}

std::u16string_view BatchSearchMessage(SearchAnswerKind kind) {
    switch (kind) {
        case SearchAnswerKind::DatabaseError:
            return u"对不起,数据库连接错误,停止套录!";
        case SearchAnswerKind::UserOrBalance:
            return u"对不起,用户名错误或余额不足,停止套录!";
        case SearchAnswerKind::PasswordOrBalance:
            return u"对不起,密码错误或余额不足,停止套录!";
        case SearchAnswerKind::NoHits:
        case SearchAnswerKind::Records:
            break;
    }
    return u"";
}

std::vector<std::u16string> ExtractRecordStrings(std::u16string_view body) {
    std::vector<std::u16string> records;
    std::size_t from = 0;
    // Every piece that a separator closes; the piece after the last separator is never looked at.
    for (std::size_t end = body.find(kRecordSeparator); end != std::u16string_view::npos;
         end = body.find(kRecordSeparator, from)) {
        const std::u16string_view piece = body.substr(from, end - from);
        const std::size_t marker = piece.find(kRecordMarker);
        if (marker != std::u16string_view::npos) {
            records.emplace_back(piece.substr(marker + kRecordMarker.size()));
        }
        from = end + kRecordSeparator.size();
    }
    return records;
}

}  // namespace Service
