// The stand-in record service does what its README promises.
#include "Decode.h"
#include "Launcher.h"
#include "service/SearchAnswer.h"
#include "service/ServiceGet.h"
#include "service/ServiceRequests.h"
#include "service/Session.h"
#include "support/Loopback.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Service::SearchKind;

using TestLoopback::Text;

std::vector<std::u16string> Titles(const std::u16string& body) {
    std::vector<std::u16string> titles;
    for (const auto& record : Service::ExtractRecordStrings(body)) {
        titles.push_back(Decode::BuildResultRow(record, nullptr, Decode::RecordEncoding::Gbk)[Decode::kTitleColumn]);
    }
    return titles;
}

class RecordServiceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { service_ = new RecordService::Launcher(); }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }

    static std::u16string Get(const std::u16string& value, SearchKind kind = SearchKind::Isbn,
                              long long size = 10, std::u16string_view caifang = u"",
                              const std::u16string& user = u"demo", const std::u16string& password = u"demo",
                              const std::string& path = "/app/") {
        Service::Session session;
        session.SetServiceBaseUrl(Text(service_->Url(path)));
        session.SetCredentials(user, password);
        const auto answer =
            Service::ServiceGet(Service::SingleSearchUrl(session, caifang, kind, value, size, u"0.5"),
                                Service::kSingleSearchTimeouts);
        EXPECT_EQ(answer.status, 200);
        return answer.body;
    }

    static RecordService::Launcher* service_;
};

RecordService::Launcher* RecordServiceTest::service_ = nullptr;

TEST_F(RecordServiceTest, IsbnSearchMatchesAfterIsbnNormalisation) {
    for (const std::u16string value :
         {u"7-5360-1234-X", u"9787536012349", u"978-7-5360-1234-5", u"7536012345"}) {
        EXPECT_EQ(Titles(Get(value)), (std::vector<std::u16string>{u"岭南童谣选"}))
            << TestRecords::Utf8(value);
    }
    EXPECT_EQ(Titles(Get(u"1003-2797")), (std::vector<std::u16string>{u"图书情报知识"}));  // an ISSN
    EXPECT_EQ(Titles(Get(u"9780131103627")), (std::vector<std::u16string>{u"The C programming language"}));
    EXPECT_EQ(Get(u"9780000000002"), u"[]");
}

TEST_F(RecordServiceTest, TitleAndSeriesSearchesFindContainedText) {
    EXPECT_EQ(Titles(Get(u"python", SearchKind::Title)),
              (std::vector<std::u16string>{u"Python编程从入门到实践"}));
    EXPECT_EQ(
        Titles(Get(u"CNMARC", SearchKind::Title)),
        (std::vector<std::u16string>{u"图书馆编目实务/中文图书CNMARC著录指南"}));  // other title information
    EXPECT_EQ(Titles(Get(u"黄河文化", SearchKind::SeriesTitle)),
              (std::vector<std::u16string>{u"黄河文化读本"}));
    EXPECT_EQ(Get(u"黄河文化丛书之外", SearchKind::SeriesTitle), u"[]");
}

TEST_F(RecordServiceTest, SizeLimitsTheRecords) {
    EXPECT_EQ(Titles(Get(u"数学分析", SearchKind::Title, 1)).size(), 1u);
    EXPECT_EQ(Get(u"数学分析", SearchKind::Title, 0), u"[]");
    EXPECT_EQ(Get(u"数学分析", SearchKind::Title, -1), u"[]");
    EXPECT_EQ(Titles(Get(u"repeat", SearchKind::Isbn, 399)).size(), 399u);
}

TEST_F(RecordServiceTest, AcquisitionRecordsOnlyWhenAskedFor) {
    const std::u16string newBook = u"9787111777779";  // only an acquisition record exists
    EXPECT_EQ(Get(newBook), u"[]");
    EXPECT_EQ(Titles(Get(newBook, SearchKind::Isbn, 10, u"&caifang=1")),
              (std::vector<std::u16string>{u"人工智能导论"}));
    EXPECT_EQ(Titles(Get(newBook, SearchKind::Isbn, 10, u"&caifang=2")),
              (std::vector<std::u16string>{u"人工智能导论"}));

    const std::u16string both = u"978-7-111-07919-4";  // a full record and an acquisition record
    const auto level = [](const std::u16string& body) {
        const auto records = Service::ExtractRecordStrings(body);
        return records.size() == 1 ? records[0][17] : u'?';
    };
    EXPECT_EQ(level(Get(both)), u' ');
    EXPECT_EQ(level(Get(both, SearchKind::Isbn, 10, u"&caifang=1")), u' ');
    EXPECT_EQ(level(Get(both, SearchKind::Isbn, 10, u"&caifang=2")), u'3');
}

TEST_F(RecordServiceTest, UnknownUserAndWrongPasswordGiveTheirStatusWords) {
    EXPECT_EQ(Get(u"7-5360-1234-X", SearchKind::Isbn, 10, u"", u"nobody", u"demo"), u"err1");
    EXPECT_EQ(Get(u"7-5360-1234-X", SearchKind::Isbn, 10, u"", u"demo", u"wrong"), u"err2");
}

TEST_F(RecordServiceTest, BackupPathGivesTheSameAnswers) {
    EXPECT_EQ(Get(u"数学", SearchKind::Title, 10, u"", u"demo", u"demo", "/marcserch/app/"),
              Get(u"数学", SearchKind::Title));
}

TEST_F(RecordServiceTest, BodyHasOtherMembersBeforeTheRecordAndTheFinalTerminatorEscaped) {
    const std::u16string body = Get(u"7-5360-1234-X");
    EXPECT_TRUE(body.starts_with(u"[{\"id\":\"1\",\"title\":\"岭南童谣选\",\"marcnr\":\""))
        << TestRecords::Utf8(body);
    EXPECT_TRUE(
        body.ends_with(u"\x1F"
                       u"c20261216\\u001e\"}]"))
        << TestRecords::Utf8(body);
    // Field terminators and delimiters inside the record stand as raw characters.
    const auto record = Service::ExtractRecordStrings(body).at(0);
    EXPECT_NE(record.find(u'\x1E'), std::u16string::npos);
    EXPECT_NE(record.find(u'\x1F'), std::u16string::npos);
}

class RecordServiceFilesTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        return dir_.Write(name, bytes).string();
    }

    static std::u16string Search(const RecordService::Launcher& service, const std::u16string& title) {
        Service::Session session;
        session.SetServiceBaseUrl(Text(service.Url()));
        session.SetCredentials(u"demo", u"demo");
        return Service::ServiceGet(Service::SingleSearchUrl(session, u"", SearchKind::Title, title, 10, u"1"),
                                   Service::kSingleSearchTimeouts)
            .body;
    }

    TestRecords::ScratchDir dir_;
};

// A record whose directory counts UTF-8 bytes, as UTF-8 files hold them.
std::string Utf8Record(const std::vector<Decode::RecordField>& fields) {
    std::string directory;
    std::string data;
    for (const auto& field : fields) {
        const std::string text = Decode::TextToUtf8(field.text) + "\x1E";
        char entry[16];
        std::snprintf(entry, sizeof entry, "%04zu%05zu", text.size(), data.size());
        directory += Decode::TextToUtf8(field.tag) + entry;
        data += text;
    }
    char head[32];
    std::snprintf(head, sizeof head, "%05zunam0 22%05zu   450 ", 24 + directory.size() + 1 + data.size() + 1,
                  24 + directory.size() + 1);
    return head + directory + "\x1E" + data + "\x1D";
}

TEST_F(RecordServiceFilesTest, Utf8RecordsAreServedWithDirectoriesCountedInGbkBytes) {
    const std::vector<Decode::RecordField> fields = {
        {u"200",
         u"1 \x1F"
         u"a汉字书名\x1F"
         u"f某人著"},
        {u"210",
         u"  \x1F"
         u"d2024"},
    };
    const RecordService::Launcher service({"--encoding", "utf-8", Write("utf8.iso", Utf8Record(fields))});
    const auto records = Service::ExtractRecordStrings(Search(service, u"汉字"));
    ASSERT_EQ(records.size(), 1u);
    const Decode::ResultRow row = Decode::BuildResultRow(records[0], nullptr, Decode::RecordEncoding::Gbk);
    EXPECT_EQ(row[Decode::kTitleColumn], u"汉字书名");
    EXPECT_EQ(row[Decode::kAuthorColumn], u"某人著");
    EXPECT_EQ(row[Decode::kDateColumn], u"2024");
}

TEST_F(RecordServiceFilesTest, QuotesAndBackslashesInRecordsAreEscaped) {
    const std::string record = Decode::TextToGbk(
        Decode::ComposeRecord(u"00000nam0 2200000   450 ", {{u"200",
                                                             u"1 \x1F"
                                                             u"a书名 \"引号\" 与 \\ 斜线"}}, Decode::RecordEncoding::Gbk));
    const RecordService::Launcher service({Write("gbk.iso", record)});
    const std::u16string body = Search(service, u"书名");
    EXPECT_NE(body.find(u"\\\"引号\\\" 与 \\\\ 斜线"), std::u16string::npos) << TestRecords::Utf8(body);
    const auto records = Service::ExtractRecordStrings(body);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].find(u"\\\"引号\\\""), std::u16string::npos);  // nothing is unescaped
}

}  // namespace

namespace {

TEST(RecordServiceInvisibleCharacters, EachOneIsAQuestionMarkAndLaterFieldsStayInPlace) {
    // U+200E in the title, U+200B in the other title information, U+FEFF before the place: code page 936
    // holds none of them. If one of them wrote no byte, every later field would be read cut in the
    // wrong places.
    const RecordService::Launcher service(
        {"--encoding", "utf-8", TestRecords::FixturePath("invisible.iso").string()});
    Service::Session session;
    session.SetServiceBaseUrl(TestLoopback::Text(service.Url()));
    session.SetCredentials(u"demo", u"demo");
    const std::u16string body =
        Service::ServiceGet(Service::SingleSearchUrl(session, u"", SearchKind::Title, u"Actuel", 10, u"1"),
                            Service::kSingleSearchTimeouts)
            .body;
    const auto records = Service::ExtractRecordStrings(body);
    ASSERT_EQ(records.size(), 1u);
    const Decode::ResultRow row = Decode::BuildResultRow(records[0], nullptr, Decode::RecordEncoding::Gbk);
    EXPECT_EQ(row[Decode::kTitleColumn], u"Actuel? Marx/revue? trimestrielle");
    EXPECT_EQ(row[Decode::kStandardNumberColumn], u"978-7-5600-1111-3");
    EXPECT_EQ(row[Decode::kAuthorColumn], u"雅克·比岱主编");
    EXPECT_EQ(row[Decode::kDateColumn], u"2024");
    EXPECT_EQ(row[Decode::kPriceColumn], u"CNY38.00");
    const std::u16string text = Decode::MarcToDisplayText(records[0], Decode::RecordEncoding::Gbk);
    EXPECT_NE(text.find(u"210    \u25A0a?Paris\u25A0cPUF\u25A0d2024\r\n"), std::u16string::npos)
        << TestRecords::Utf8(text);
    EXPECT_NE(text.find(u"606 0  \u25A0a马克思主义\u25A0x期刊"), std::u16string::npos);
    EXPECT_EQ(Decode::GetMarcField(records[0], u"215d", Decode::RecordEncoding::Gbk), u"24cm");  // the field after them all
}

}  // namespace
