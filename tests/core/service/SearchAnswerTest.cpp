/*
 * Checks how text bodies from the record service are read, with literal bodies and no connection.
 * A search body is compared as a whole with a few fixed words to get its kind; the kind picks the
 * message of a single or a batch search, and a body of records is cut into record strings. Login
 * bodies are judged by how they begin, and a refusal picks its own message.
 */
#include "service/LoginAnswer.h"
#include "service/SearchAnswer.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

namespace {

using Service::LoginAnswer;
using Service::SearchAnswerKind;

// Case, a leading space or a trailing newline is enough to turn a status word into Records, so
// that kind does not promise that a record can be extracted.
TEST(SearchAnswer, WholeBodyDecidesTheKind) {
    const std::pair<std::u16string, SearchAnswerKind> cases[] = {
        {u"", SearchAnswerKind::NoHits},
        {u"[]", SearchAnswerKind::NoHits},
        {u"err0", SearchAnswerKind::DatabaseError},
        {u"err1", SearchAnswerKind::UserOrBalance},
        {u"err2", SearchAnswerKind::PasswordOrBalance},
        {u"err3", SearchAnswerKind::Records},  // an unknown status word is read as records
        {u"ERR0", SearchAnswerKind::Records},
        {u" []", SearchAnswerKind::Records},
        {u"err0\n", SearchAnswerKind::Records},
        {u"[{\"marcnr\":\"x\\u001e\"}]", SearchAnswerKind::Records},
    };
    for (const auto& [body, kind] : cases) {
        EXPECT_EQ(Service::ClassifySearchAnswer(body), kind) << TestRecords::Utf8(body);
    }
}

// An empty text differs in meaning: a single search gives it for Records, a batch search for
// NoHits, so a number without hits is no reason to stop a batch.
TEST(SearchAnswer, MessagesOfSingleAndBatchSearch) {
    EXPECT_EQ(Service::SingleSearchMessage(SearchAnswerKind::NoHits), u"对不起,未命中任何数据!");
    EXPECT_EQ(Service::SingleSearchMessage(SearchAnswerKind::DatabaseError), u"对不起,数据库连接错误!");
    EXPECT_EQ(Service::SingleSearchMessage(SearchAnswerKind::UserOrBalance), u"对不起,用户名错误或余额不足!");
    EXPECT_EQ(Service::SingleSearchMessage(SearchAnswerKind::PasswordOrBalance),
              u"对不起,密码错误或余额不足!");
    EXPECT_EQ(Service::SingleSearchMessage(SearchAnswerKind::Records), u"");
    EXPECT_EQ(Service::BatchSearchMessage(SearchAnswerKind::NoHits), u"");
    EXPECT_EQ(Service::BatchSearchMessage(SearchAnswerKind::DatabaseError),
              u"对不起,数据库连接错误,停止套录!");
    EXPECT_EQ(Service::BatchSearchMessage(SearchAnswerKind::UserOrBalance),
              u"对不起,用户名错误或余额不足,停止套录!");
    EXPECT_EQ(Service::BatchSearchMessage(SearchAnswerKind::PasswordOrBalance),
              u"对不起,密码错误或余额不足,停止套录!");
}

TEST(ExtractRecordStrings, ThreeRecordsAndOneObjectWithoutMarker) {
    // The literals are split after \x1E and \x1F because a hex escape takes in every hex digit
    // after it, here the a or b.
    const std::u16string body =
        u"[{\"id\":\"1\",\"marcnr\":\"first\x1E"
        u"a\\u001e\"},"
        u"{\"id\":\"2\",\"other\":\"no marker\\u001e\"},"
        u"{\"marcnr\":\"second\\u001e\"},"
        u"{\"id\":\"4\",\"title\":\"t\",\"marcnr\":\"third\x1F"
        u"b\\u001e\"}]";
    EXPECT_EQ(Service::ExtractRecordStrings(body), (std::vector<std::u16string>{u"first\x1E"
                                                                                u"a",
                                                                                u"second",
                                                                                u"third\x1F"
                                                                                u"b"}));
}

TEST(ExtractRecordStrings, EscapedQuoteKeepsItsBackslash) {
    EXPECT_EQ(Service::ExtractRecordStrings(u"[{\"marcnr\":\"say \\\"hi\\\" \\\\ now\\u001e\"}]"),
              (std::vector<std::u16string>{u"say \\\"hi\\\" \\\\ now"}));
}

// Only a separator closes a piece: in the third body "a" is returned and "tail" is dropped.
TEST(ExtractRecordStrings, NothingWithoutSeparatorAndNothingAfterTheLastOne) {
    EXPECT_TRUE(Service::ExtractRecordStrings(u"err3").empty());
    EXPECT_TRUE(Service::ExtractRecordStrings(u"[{\"marcnr\":\"no separator\"}]").empty());
    EXPECT_EQ(Service::ExtractRecordStrings(u"[{\"marcnr\":\"a\\u001e\"},{\"marcnr\":\"tail\"}]"),
              (std::vector<std::u16string>{u"a"}));
    // The first marker of a piece counts: everything after it is the record.
    EXPECT_EQ(Service::ExtractRecordStrings(u"{\"marcnr\":\"x\"marcnr\":\"y\\u001e\"}"),
              (std::vector<std::u16string>{u"x\"marcnr\":\"y"}));
}

// "ok" must stand at the very start in lower case, while "your" is matched in any case after
// leading spaces. So " ok" is refused although "   YoUr IP" is recognised, and "you" is one letter
// short.
TEST(LoginAnswer, OkAtTheStartAcceptsYourMeansRestricted) {
    const std::pair<std::u16string, LoginAnswer> cases[] = {
        {u"ok", LoginAnswer::Accepted},
        {u"ok|anything at all", LoginAnswer::Accepted},
        {u"okay", LoginAnswer::Accepted},
        {u"OK", LoginAnswer::Refused},
        {u" ok", LoginAnswer::Refused},
        {u"your ip is restricted", LoginAnswer::IpRestricted},
        {u"   YoUr IP", LoginAnswer::IpRestricted},
        {u"Your", LoginAnswer::IpRestricted},
        {u"you", LoginAnswer::Refused},
        {u"\tyour", LoginAnswer::Refused},  // only spaces are trimmed
        {u"", LoginAnswer::Refused},
        {u"error", LoginAnswer::Refused},
    };
    for (const auto& [body, answer] : cases) {
        EXPECT_EQ(Service::CheckLoginAnswer(body), answer) << TestRecords::Utf8(body);
    }
    EXPECT_EQ(Service::LoginRefusalMessage(LoginAnswer::IpRestricted), u"对不起,您的IP已被限制!");
    EXPECT_EQ(Service::LoginRefusalMessage(LoginAnswer::Refused),
              u"对不起,您的帐号或密码有误,请重新输入后登陆!!!");
}

}  // namespace
