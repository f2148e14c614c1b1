// brevora-marc search: one public catalogue asked from the shell, against a real Zebra server on loopback,
// through the program's own source and renderers.
#include "CatalogueServer.h"
#include "support/Loopback.h"
#include "support/OwnCatalogue.h"
#include "support/SruServer.h"
#include "support/TestRecords.h"
#include "text/TextCodecs.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using CatalogueServer::Charset;

struct SearchRun {
    int status = -1;
    std::string out;
    std::string err;
};

// brevora-marc run in `mode` with `args`, each quoted for the shell; its output kept in `dir`.
SearchRun RunMode(const std::string& mode, const std::vector<std::string>& args, const TestRecords::ScratchDir& dir) {
    std::string command = std::string("'") + BREVORA_MARC_PATH + "' " + mode;
    for (const std::string& arg : args) {
        command += " '";
        for (const char c : arg)
            command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += "'";
    }
    command += " >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    SearchRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = TestRecords::ReadFileBytes(dir / "out");
    run.err = TestRecords::ReadFileBytes(dir / "err");
    return run;
}

class BrevoraMarcSearch : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = std::make_unique<CatalogueServer::Launcher>(); }
    static void TearDownTestSuite() { server_.reset(); }

    SearchRun Tool(const std::vector<std::string>& args) const { return RunMode("search", args, dir_); }

    static std::unique_ptr<CatalogueServer::Launcher> server_;
    TestRecords::ScratchDir dir_;
};

std::unique_ptr<CatalogueServer::Launcher> BrevoraMarcSearch::server_;

TEST_F(BrevoraMarcSearch, ATargetOverZ3950AndSruGivesTheRowsOfItsRecords) {
    const std::string row =
        "Metadata for digital collections\t9780262046305\tSøren Ørsted Nielsen\t2023\t$60.00\n";
    const SearchRun z3950 = Tool({server_->Z3950(Charset::Utf8), "isbn", "9780262046305"});
    EXPECT_EQ(z3950.status, 0) << z3950.err;
    EXPECT_EQ(z3950.out, row);
    const SearchRun marc8 = Tool({"--charset", "marc-8", server_->Z3950(Charset::Marc8), "isbn", "9780262046305"});
    EXPECT_EQ(marc8.out, row) << marc8.err;
    const SearchRun sru = Tool({server_->Sru(Charset::Utf8), "title", "Metadata for digital collections"});
    EXPECT_EQ(sru.status, 0) << sru.err;
    EXPECT_EQ(sru.out, row);
    // A Chinese catalogue in GBK, its UNIMARC records as the program reads them; MARCXML out.
    const SearchRun gbk = Tool({"--syntax", "unimarc", "--charset", "gbk", server_->Z3950(Charset::Gbk), "series",
                          "丝绸之路文化丛书", "marcxml"});
    EXPECT_EQ(gbk.status, 0) << gbk.err;
    EXPECT_NE(gbk.out.find("<subfield code=\"a\">敦煌壁画艺术研究</subfield>"), std::string::npos) << gbk.out;
}

TEST_F(BrevoraMarcSearch, NothingFoundExitsOneAndNoAnswerOrUsageExitsTwo) {
    const SearchRun none = Tool({server_->Z3950(Charset::Utf8), "isbn", "9780000000002"});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.out.empty());
    const SearchRun closed = Tool({"--timeout", "2", "127.0.0.1:" + std::to_string(TestLoopback::ClosedPort()) + "/db",
                             "title", "x"});
    EXPECT_EQ(closed.status, 2);
    EXPECT_NE(closed.err.find("无法连接"), std::string::npos) << closed.err;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"127.0.0.1/db", "isbn", "1"}, {"127.0.0.1:210/db", "author", "x"},
          {"127.0.0.1:210/db", "isbn", "1", "list"}, {"--charset", "latin1", "127.0.0.1:210/db", "isbn", "1"}}) {
        const SearchRun run = Tool(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
    }
}

// What the output lost is told as the file modes tell it: the GBK record of a MARC-8 answer composes its
// accented letters ("é" is in GBK) and names the one GBK lacks ("É"); a record ISO 2709 cannot hold is
// named with its reason and the exit status says so.
TEST_F(BrevoraMarcSearch, LossNotesAndRecordsTooLongForIso2709AreToldOnStandardError) {
    const SearchRun french = Tool({"--charset", "marc-8", server_->Z3950(Charset::Marc8), "title", "roman", "mrc"});
    EXPECT_EQ(french.status, 0) << french.err;
    EXPECT_NE(french.out.find("?tudes"), std::string::npos);
    EXPECT_EQ(french.out.find("E?tudes"), std::string::npos);  // one character, composed first
    EXPECT_EQ(french.err, "brevora-marc: record 1 of the answer has 1 character that GBK cannot hold, written as \"?\"\n"
                          "brevora-marc: 1 character that GBK cannot hold was written as \"?\"\n");

    const std::string longNote = "<datafield tag=\"505\" ind1=\"0\" ind2=\" \"><subfield code=\"a\">" +
                                 std::string(11972, 'n') + "</subfield></datafield>";
    const TestLoopback::SruServer server(TestLoopback::SruResponse(
        2, TestLoopback::SruRecord(1, TestLoopback::MarcXml("Long", longNote)) +
               TestLoopback::SruRecord(2, TestLoopback::MarcXml("Whole"))));
    const SearchRun cut = Tool({server.Target().host, "title", "x", "marcxml"});
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.err, "brevora-marc: 第1条记录无法写成ISO 2709：字段505长11977字节，超过ISO 2709字段长度的上限9999字节\n");
    EXPECT_NE(cut.out.find(">Whole<"), std::string::npos);
    EXPECT_EQ(cut.out.find(">Long<"), std::string::npos);
}

// A server's own words are cut to a few hundred characters (a megabyte of diagnostic takes long to lay
// out and nobody reads it), and neither libxml2 nor YAZ writes anything of a broken answer: the one line
// on standard error is the tool's.
TEST_F(BrevoraMarcSearch, AServersLongOrBrokenAnswerGivesOneShortLine) {
    const std::string huge(1 << 20, 'x');
    const TestLoopback::SruServer diagnostic(TestLoopback::SruResponse(
        0, "", "<zs:diagnostics><diag:diagnostic xmlns:diag=\"http://www.loc.gov/zing/srw/diagnostic/\">"
               "<diag:uri>info:srw/diagnostic/1/999</diag:uri><diag:details>" + huge + "</diag:details>"
               "<diag:message>" + huge + "</diag:message></diag:diagnostic></zs:diagnostics>"));
    const SearchRun said = Tool({diagnostic.Target().host, "title", "x"});
    EXPECT_EQ(said.status, 2);
    EXPECT_EQ(std::count(said.err.begin(), said.err.end(), '\n'), 1) << said.err.substr(0, 300);
    EXPECT_LT(said.err.size(), 3000u);

    const TestLoopback::SruServer broken("<zs:searchRetrieveResponse xmlns:zs=\"http://www.loc.gov/zing/srw/\"><zs:numberOf");
    const SearchRun garbled = Tool({"--timeout", "2", broken.Target().host, "title", "x"});
    EXPECT_EQ(garbled.status, 2);
    EXPECT_EQ(std::count(garbled.err.begin(), garbled.err.end(), '\n'), 1) << garbled.err;
    EXPECT_TRUE(garbled.err.starts_with("brevora-marc: ")) << garbled.err;
}

}  // namespace

namespace {

// brevora-marc held: a vendor's list checked against the library's own catalogue, which indexes its ISBNs
// split at the hyphens, so each entry is found only through its forms.
class BrevoraMarcHeld : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TestRecords::ScratchDir>();
        own_ = TestRecords::OwnCatalogue(*folder_, {{u"978-7-115-27075-7", u"软件加密与解密"},
                                                    {u"7-5074-1126-5", u"中国房地产统计年鉴"}});
    }
    static void TearDownTestSuite() {
        own_.reset();
        folder_.reset();
    }

    SearchRun Held(const std::vector<std::string>& args) const { return RunMode("held", args, dir_); }

    static std::unique_ptr<TestRecords::ScratchDir> folder_;
    static std::unique_ptr<CatalogueServer::Launcher> own_;
    TestRecords::ScratchDir dir_;
};

std::unique_ptr<TestRecords::ScratchDir> BrevoraMarcHeld::folder_;
std::unique_ptr<CatalogueServer::Launcher> BrevoraMarcHeld::own_;

TEST_F(BrevoraMarcHeld, AMixedListIsMarkedHeldAndMissingEntryByEntryInItsOrder) {
    const std::string held = "\t\xE6\x9C\xAC\xE9\xA6\x86\xE5\xB7\xB2\xE6\x9C\x89\n";  // 本馆已有
    const std::string missing = "\t\xE6\x9C\xAA\xE5\x85\xA5\xE8\x97\x8F\n";              // 未入藏
    const std::string noIsbn = "\t\xE4\xB8\x8D\xE6\x98\xAF\xE6\x9C\x89\xE6\x95\x88\xE7\x9A\x84ISBN\n";  // 不是有效的ISBN
    // The scanned EAN-13, the ISBN-10 of the other held book, books it lacks, a wrong check digit, an
    // ISSN and an empty line (which the batch tab drops too). The wrong check digit and the ISSN are no
    // ISBN: never "not held" (an acquisitions librarian would order a duplicate), and the status says
    // not every entry could be checked.
    const std::string list =
        "9787115270757\r\n9787111079194\r\n7-5074-1126-5\r\n\r\n9787115270758\r\n0317-8471\r\n7115270759\r\n";
    const std::string expected = "9787115270757" + held + "9787111079194" + missing + "7-5074-1126-5" + held +
                                 "9787115270758" + noIsbn + "0317-8471" + noIsbn + "7115270759" + held;
    for (const std::string& target : {own_->Z3950(Charset::Gbk), own_->Sru(Charset::Utf8)}) {
        const SearchRun run = Held({"--syntax", "unimarc", "--charset", "gbk", target,
                                    dir_.Write("list.txt", list).string()});
        EXPECT_EQ(run.status, 1) << target << run.err;
        EXPECT_EQ(run.out, expected) << target;
    }
    // The same list in UTF-16, as the batch tab reads it too.
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("9787111079194\r\n7-115-27075-9\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    const SearchRun wide = Held({"--syntax", "unimarc", "--charset", "gbk", own_->Z3950(Charset::Gbk),
                                 dir_.Write("list16.txt", utf16).string()});
    EXPECT_EQ(wide.out, "9787111079194" + missing + "7-115-27075-9" + held) << wide.err;

    // A line of 20,000 characters (read, as the batch tab reads it, up to 4,096) holds no ISBN: it is not
    // asked, and the next entry is checked.
    const SearchRun longer = Held({"--syntax", "unimarc", "--charset", "gbk", own_->Z3950(Charset::Gbk),
                                   dir_.Write("long.txt", std::string(20000, '9') + "\n7115270759\n").string()});
    EXPECT_EQ(longer.status, 1);
    EXPECT_TRUE(longer.out.starts_with(std::string(4096, '9') + noIsbn)) << longer.out.substr(4000);
    EXPECT_TRUE(longer.out.ends_with("\n7115270759" + held)) << longer.out.substr(4000);
}

TEST_F(BrevoraMarcHeld, ACatalogueThatDoesNotAnswerIsToldOnEveryEntryAndExitsOne) {
    const SearchRun closed = Held({"--timeout", "1", "127.0.0.1:" + std::to_string(TestLoopback::ClosedPort()) + "/db",
                                   dir_.Write("list.txt", "9787115270757\n7115270759\n").string()});
    EXPECT_EQ(closed.status, 1);
    const std::string unchecked = "\t\xE6\x97\xA0\xE6\xB3\x95\xE6\xA3\x80\xE7\xB4\xA2\t";  // 无法检索
    EXPECT_TRUE(closed.out.starts_with("9787115270757" + unchecked)) << closed.out;
    EXPECT_NE(closed.out.find("\n7115270759" + unchecked), std::string::npos) << closed.out;
    EXPECT_EQ(Held({own_->Z3950(Charset::Gbk), (dir_ / "no-such-list.txt").string()}).status, 2);
    EXPECT_EQ(Held({own_->Z3950(Charset::Gbk)}).status, 2);
}

}  // namespace

namespace {

// --convert cnmarc in every mode's input: a search of a MARC 21 catalogue, and a file of MARC text.
TEST_F(BrevoraMarcSearch, ConvertTurnsASearchsAndAMarcTextFilesMarc21RecordsIntoCnmarc) {
    const SearchRun converted = Tool({"--convert", "cnmarc", server_->Z3950(Charset::Utf8), "isbn", "9780262046305", "text"});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_NE(converted.out.find("200 1  \xE2\x96\xA0" "aMetadata for digital collections"), std::string::npos) << converted.out;
    EXPECT_EQ(converted.out.find("\n245"), std::string::npos);
    EXPECT_EQ(Tool({"--convert", "unimarc", server_->Z3950(Charset::Utf8), "isbn", "9780262046305"}).status, 2);

    // The same record as MARC text, converted on its way to the standard record.
    const SearchRun mrk = Tool({server_->Z3950(Charset::Utf8), "isbn", "9780262046305", "mrk"});
    ASSERT_EQ(mrk.status, 0);
    const std::string text = (dir_ / "one.mrk").string();
    {
        std::ofstream out(text, std::ios::binary);
        out << mrk.out;
    }
    std::string command = std::string("'") + BREVORA_MARC_PATH + "' --convert cnmarc rows '" + text + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string rows;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        rows += buffer;
    EXPECT_EQ(WEXITSTATUS(::pclose(pipe)), 0);
    EXPECT_TRUE(rows.starts_with("Metadata for digital collections\t978-0-262-04630-5\t")) << rows;
}

}  // namespace
