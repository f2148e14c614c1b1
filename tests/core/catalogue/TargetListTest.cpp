// The list file of public catalogues: read back as written, defaults, and what a hand-edited file may hold.
#include "catalogue/TargetList.h"

#include <gtest/gtest.h>

namespace {

using Catalogue::Target;

bool Same(const Target& a, const Target& b) {
    return a.name == b.name && a.host == b.host && a.port == b.port && a.database == b.database &&
           a.syntax == b.syntax && a.charset == b.charset && a.user == b.user && a.timeoutSeconds == b.timeoutSeconds &&
           a.batchFallback == b.batchFallback && a.ownCatalogue == b.ownCatalogue && a.convertToCnmarc == b.convertToCnmarc;
}

TEST(TargetList, TheDefaultsAndAnSruTargetReadBackAsWrittenWithoutTheirPasswords) {
    std::vector<Target> targets = Catalogue::DefaultTargets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].host, "202.96.31.29");
    EXPECT_EQ(targets[2].database, "Voyager");
    targets.push_back({"SRU 目录", "http://127.0.0.1:9999/db", 210, "", Catalogue::Syntax::Marc21,
                       Catalogue::Charset::Utf8, "lib01", "secret-word", 20, true, /*ownCatalogue=*/true,
                       /*convertToCnmarc=*/true});
    const std::string text = Catalogue::WriteTargetList(targets);
    EXPECT_EQ(text.find("secret-word"), std::string::npos);
    const std::vector<Target> read = Catalogue::ReadTargetList(text);
    ASSERT_EQ(read.size(), targets.size());
    targets.back().password.clear();
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_TRUE(Same(read[i], targets[i])) << i;
}

TEST(TargetList, AHandEditedFileKeepsWhatItCanReadAndTellsWhatItCannot) {
    std::vector<std::string> problems;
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
        "[丙]\nhost=b.example.org\nport=2100\nsyntax=unimarc\n",
        &problems);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "甲");
    EXPECT_EQ(read[0].port, 210);
    EXPECT_EQ(read[0].charset, Catalogue::Charset::Utf8);
    EXPECT_TRUE(read[0].password.empty());
    EXPECT_EQ(read[1].name, "丙");
    EXPECT_EQ(read[1].port, 2100);
    EXPECT_EQ(read[1].syntax, Catalogue::Syntax::Unimarc);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "第1行：不在任何[检索目标]之下，已忽略",
                            "第4行：端口“99999”不是1到65535之间的数，使用210",
                            "第5行：字符集“latin-1”应为utf-8、marc-8或gbk",
                            "第6行：密码不写在此文件中，已忽略；请在“公共目录设置”中输入（保存在桌面的密钥环中）",
                            "第7行：不是“名称 = 值”的格式，已忽略",
                            "第9行：检索目标“乙”没有地址（host），已略去",
                        }));
}

// A section left open keeps its own keys, a nameless one is named after its host (so that it survives
// being written back), and a name taken twice is made unique (a password is kept under the name).
TEST(TargetList, SectionsStayApartKeepANameAndEachNameIsOnce) {
    std::vector<std::string> problems;
    const std::vector<Target> read = Catalogue::ReadTargetList(
        "[甲]\nhost = a.example.org\n"
        "[乙\nhost = b.example.org\n"  // no "]": still a section of its own
        "[ ]\nhost = c.example.org\n"
        "[甲]\nhost = d.example.org\n",
        &problems);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0].host, "a.example.org");
    EXPECT_EQ(read[1].name, "乙");
    EXPECT_EQ(read[1].host, "b.example.org");
    EXPECT_EQ(read[2].name, "c.example.org");
    EXPECT_EQ(read[3].name, "甲 (2)");
    EXPECT_EQ(problems, (std::vector<std::string>{"第3行：节名缺少“]”", "第7行：名称“甲”重复，改称“甲 (2)”"}));
    const std::vector<Target> again = Catalogue::ReadTargetList(Catalogue::WriteTargetList(read));
    ASSERT_EQ(again.size(), read.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_TRUE(Same(again[i], read[i])) << i;
}

// One own catalogue at most: the first marked stays so, a later one is told and is not.
TEST(TargetList, OnlyTheFirstTargetMarkedAsTheLibrarysOwnCatalogueIsIt) {
    std::vector<std::string> problems;
    const std::vector<Target> read = Catalogue::ReadTargetList(
        "[本馆]\nhost = opac.example.edu.cn\nown = yes\n"
        "[分馆]\nhost = branch.example.edu.cn\nown = yes\n"
        "[国图]\nhost = nlc.example.cn\nown = perhaps\n",
        &problems);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_TRUE(read[0].ownCatalogue);
    EXPECT_FALSE(read[1].ownCatalogue);
    EXPECT_FALSE(read[2].ownCatalogue);
    EXPECT_EQ(problems, (std::vector<std::string>{"第4行：只能有一个本馆目录，“分馆”不作为本馆目录",
                                                  "第9行：own“perhaps”应为yes或no"}));
}

}  // namespace
