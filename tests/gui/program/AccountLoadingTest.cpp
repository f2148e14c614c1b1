// The account plugin: where the program looks for it, and a clear message, not a crash, when it is
// missing or is no plugin of ours. (The plugin found and its window opened is in the account tests, the
// one test program that links the browser engine.)
#include "login/Frm_Login.h"
#include "program/AccountLoading.h"
#include "program/Program.h"
#include "support/ScriptedDesktop.h"
#include "support/TestRecords.h"

#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(AccountPluginPath, BesideTheProgramInABuildAndInTheLibraryFolderOnceInstalled) {
    TestRecords::ScratchDir dir;
    fs::create_directories(dir / "usr" / "bin");
    const QString bin = QString::fromStdString((dir / "usr" / "bin").string());
    // Installed: from /usr/bin to the library folder the install rules use, under the same prefix.
    const QString installed = App::AccountPluginPathFrom(bin);
    EXPECT_TRUE(installed.startsWith(QString::fromStdString((dir / "usr" / "lib").string()) + QLatin1Char('/')))
        << installed.toStdString();
    EXPECT_TRUE(installed.endsWith(QStringLiteral("/brevora/brevora-account.so"))) << installed.toStdString();
    // A build folder: the plugin beside the program wins.
    dir.Write("usr/bin/brevora-account.so", "");
    EXPECT_EQ(App::AccountPluginPathFrom(bin), bin + QStringLiteral("/brevora-account.so"));
}

class AccountLoadingTest : public ::testing::TestWithParam<const char*> {
  protected:
    TestDesktop::ScriptedDesktop desktop_;
    TestRecords::ScratchDir dir_;
};

// Missing, not a library at all, a library with no plugin in it: each is told, and nothing opens.
TEST_P(AccountLoadingTest, APluginThatCannotBeLoadedIsToldInChineseAndNothingOpens) {
    QString plugin = QString::fromStdString((dir_ / "brevora-account.so").string());
    const std::string kind = GetParam();
    if (kind == "text")
        dir_.Write("brevora-account.so", "not a library");
    else if (kind == "library")
        plugin = QStringLiteral(BREVORA_PLAIN_LIBRARY);

    App::Program program;
    program.SetAccountPlugin(plugin);
    program.Start();
    Login::Frm_Login& login = program.LoginDialog();
    auto* link = login.findChild<QLabel*>(QStringLiteral("Label3"));
    for (int click = 0; click < 2; ++click) {  // each click tries again and tells again
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_EQ(program.AccountWindow(), nullptr);
        ASSERT_EQ(desktop_.messages.Shown().size(), static_cast<std::size_t>(click + 1));
        const Desktop::MessageRequest& shown = desktop_.messages.Shown().back();
        EXPECT_EQ(shown.caption, QStringLiteral("错误提示"));
        EXPECT_TRUE(shown.text.startsWith(QStringLiteral("会员注册和用户充值窗口无法打开")))
            << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(QDir::toNativeSeparators(plugin)));
    }
    EXPECT_TRUE(login.isVisible());
    login.hide();
}

INSTANTIATE_TEST_SUITE_P(Kinds, AccountLoadingTest, ::testing::Values("missing", "text", "library"));

}  // namespace
