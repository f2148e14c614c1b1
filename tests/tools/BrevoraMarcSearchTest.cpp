// brevora-marc search: one public catalogue asked from the shell, against a real Zebra server on loopback,
// through the program's own source and renderers.
#include "CatalogueServer.h"
#include "support/Loopback.h"
#include "support/SruServer.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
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

class BrevoraMarcSearch : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = std::make_unique<CatalogueServer::Launcher>(); }
    static void TearDownTestSuite() { server_.reset(); }

    SearchRun Tool(const std::vector<std::string>& args) const {
        std::string command = std::string("'") + BREVORA_MARC_PATH + "' search";
        for (const std::string& arg : args) {
            command += " '";
            for (const char c : arg)
                command += c == '\'' ? std::string("'\\''") : std::string(1, c);
            command += "'";
        }
        command += " >'" + (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
        SearchRun run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = TestRecords::ReadFileBytes(dir_ / "out");
        run.err = TestRecords::ReadFileBytes(dir_ / "err");
        return run;
    }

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
    EXPECT_EQ(french.err, "brevora-marc: 1 characters that GBK cannot hold were written as \"?\"\n");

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
