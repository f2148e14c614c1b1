// Where the program finds its skin: beside it in a build folder, in share/brevora once installed.
#include "login/Skin.h"
#include "support/TestRecords.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(SkinPath, BesideTheProgramInABuildAndInTheDataFolderOnceInstalled) {
    TestRecords::ScratchDir dir;
    // Installed: /usr/bin/brevora and /usr/share/brevora/Skin/skinh.she.
    fs::create_directories(dir / "usr" / "bin");
    fs::create_directories(dir / "usr" / "share" / "brevora" / "Skin");
    dir.Write("usr/share/brevora/Skin/skinh.she", "QWidget {}");
    const QString installedBin = QString::fromStdString((dir / "usr" / "bin").string());
    EXPECT_EQ(Login::SkinPathFrom(installedBin),
              QString::fromStdString((dir / "usr" / "share" / "brevora" / "Skin" / "skinh.she").string()));
    // A build folder: Skin/ beside the program wins.
    fs::create_directories(dir / "usr" / "bin" / "Skin");
    dir.Write("usr/bin/Skin/skinh.she", "QWidget {}");
    EXPECT_EQ(Login::SkinPathFrom(installedBin), installedBin + QStringLiteral("/Skin/skinh.she"));
}

}  // namespace
