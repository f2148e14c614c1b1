// The list of public catalogues between runs: the file without passwords, the passwords in the keyring
// (back on loading, forgotten with their targets), the shipped list when there is no file, and a desktop
// without a keyring.
#include "catalogue/TargetList.h"
#include "program/CatalogueList.h"
#include "support/ScriptedDesktop.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

Catalogue::Target WithAccount(const char* name, const char* password) {
    return {name, "z.example.org", 210, "db", Catalogue::Syntax::Marc21, Catalogue::Charset::Utf8, "lib01",
            password, 10, false};
}

TEST(CatalogueList, PasswordsGoToTheKeyringNeverToTheFileAndComeBackOnLoading) {
    TestDesktop::ScriptedDesktop desktop;
    TestRecords::ScratchDir dir;
    const QString path = QString::fromStdString((dir / "config" / "Brevora" / "targets.ini").string());
    EXPECT_EQ(App::LoadCatalogues(path).size(), Catalogue::DefaultTargets().size());  // no file yet

    const std::vector<Catalogue::Target> first = {WithAccount("甲", "secret-one"), WithAccount("乙", "secret-two")};
    EXPECT_TRUE(App::SaveCatalogues(path, first, {}));
    const std::string file = TestRecords::ReadFileBytes(path.toStdString());
    EXPECT_EQ(file.find("secret"), std::string::npos);
    EXPECT_EQ(desktop.keyring.secrets.size(), 2u);
    const std::vector<Catalogue::Target> loaded = App::LoadCatalogues(path);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].password, "secret-one");
    EXPECT_EQ(loaded[1].password, "secret-two");

    // 乙 removed: its password is forgotten; 甲's stays.
    EXPECT_TRUE(App::SaveCatalogues(path, {loaded[0]}, loaded));
    EXPECT_EQ(desktop.keyring.secrets.size(), 1u);
    EXPECT_TRUE(desktop.keyring.secrets.contains(QStringLiteral("catalogue/甲")));
}

TEST(CatalogueList, WithoutAKeyringTheListIsSavedAndThePasswordIsForThisRunOnly) {
    TestDesktop::ScriptedDesktop desktop;
    desktop.keyring.available = false;
    TestRecords::ScratchDir dir;
    const QString path = QString::fromStdString((dir / "targets.ini").string());
    EXPECT_FALSE(App::SaveCatalogues(path, {WithAccount("甲", "secret-one")}, {}));
    const std::vector<Catalogue::Target> loaded = App::LoadCatalogues(path);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(loaded[0].password.empty());
    EXPECT_EQ(TestRecords::ReadFileBytes(path.toStdString()).find("secret"), std::string::npos);
}

// A list file that is no regular file is refused without waiting on it; garbage is told, not passed over
// in silence.
TEST(CatalogueList, APipeOrGarbageGivesNoListAndSaysWhy) {
    TestDesktop::ScriptedDesktop desktop;
    TestRecords::ScratchDir dir;
    const std::filesystem::path pipe = dir / "targets.ini";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);  // no writer: opening it to read would wait for ever
    QStringList problems;
    EXPECT_TRUE(App::LoadCatalogues(QString::fromStdString(pipe.string()), &problems).empty());
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("不是普通文件")));

    problems.clear();
    const std::string garbage = dir.Write("garbage.ini", "\x01\x02 not a list\n@@@\n").string();
    EXPECT_TRUE(App::LoadCatalogues(QString::fromStdString(garbage), &problems).empty());
    EXPECT_EQ(problems.size(), 2);
}

}  // namespace
