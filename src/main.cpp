// Brevora: keep the password out of core files, attach the skin, show the login dialog, open the main
// window on login, and run until the last window closes.
#include "BrevoraSettings.h"
#include "desktop/Translation.h"
#include "login/Skin.h"
#include "program/Program.h"
#include "service/Session.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Brevora %s\n", Settings::kVersion);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("用法 / usage: brevora [--help | --version]\n"
                    "Brevora 套录编目：检索书目数据服务和公共目录（Z39.50/SRU），核对、粘贴并导出MARC记录。\n"
                    "Copy cataloguing: search a record service and public catalogues, check, paste and export "
                    "MARC records.\n"
                    "See also brevora-marc(1).\n");
        return 0;
    }
    Service::KeepSecretsOutOfCoreDumps();  // before a password is ever typed
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brevora"));
    Desktop::InstallChineseTranslation();
    Login::AttachSkin(Login::SkinPath());
    App::Program program;
    program.Start();
    return QApplication::exec();
}
