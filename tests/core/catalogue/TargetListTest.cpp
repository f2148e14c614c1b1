// The list file of public catalogues: read back as written, defaults, and what a hand-edited file may hold.
#include "catalogue/TargetList.h"

#include <gtest/gtest.h>

namespace {

using Catalogue::Target;

bool Same(const Target& a, const Target& b) {
    return a.name == b.name && a.host == b.host && a.port == b.port && a.database == b.database &&
           a.syntax == b.syntax && a.charset == b.charset && a.user == b.user && a.timeoutSeconds == b.timeoutSeconds &&
           a.batchFallback == b.batchFallback;
}

TEST(TargetList, TheDefaultsAndAnSruTargetReadBackAsWrittenWithoutTheirPasswords) {
    std::vector<Target> targets = Catalogue::DefaultTargets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].host, "202.96.31.29");
    EXPECT_EQ(targets[2].database, "Voyager");
    targets.push_back({"SRU 目录", "http://127.0.0.1:9999/db", 210, "", Catalogue::Syntax::Marc21,
                       Catalogue::Charset::Utf8, "lib01", "secret-word", 20, true});
    const std::string text = Catalogue::WriteTargetList(targets);
    EXPECT_EQ(text.find("secret-word"), std::string::npos);
    const std::vector<Target> read = Catalogue::ReadTargetList(text);
    ASSERT_EQ(read.size(), targets.size());
    targets.back().password.clear();
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_TRUE(Same(read[i], targets[i])) << i;
}

TEST(TargetList, AHandEditedFileKeepsWhatItCanRead) {
    const std::vector<Target> read = Catalogue::ReadTargetList(
        "stray = line before any section\r\n"
        "[  甲  ]\r\n"
        "host = a.example.org\r\n"
        "port = 99999\r\n"       // out of range: the default stays
        "charset = latin-1\r\n"  // unknown: the default stays
        "password = never-read\r\n"
        "no equals sign here\r\n"
        "; a comment\r\n"
        "[乙]\n"
        "database = nohost\n"  // no host: passed over
        "[丙]\nhost=b.example.org\nport=2100\nsyntax=unimarc\n");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "甲");
    EXPECT_EQ(read[0].port, 210);
    EXPECT_EQ(read[0].charset, Catalogue::Charset::Utf8);
    EXPECT_TRUE(read[0].password.empty());
    EXPECT_EQ(read[1].name, "丙");
    EXPECT_EQ(read[1].port, 2100);
    EXPECT_EQ(read[1].syntax, Catalogue::Syntax::Unimarc);
}

}  // namespace
