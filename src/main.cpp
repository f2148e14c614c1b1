// Brevora: keep the password out of core files, attach the skin, show the login dialog, open the main
// window on login, and run until the last window closes.
#include "desktop/Translation.h"
#include "login/Skin.h"
#include "program/Program.h"
#include "service/Session.h"

#include <QApplication>

int main(int argc, char** argv) {
    Service::KeepSecretsOutOfCoreDumps();  // before a password is ever typed
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brevora"));
    Desktop::InstallChineseTranslation();
    Login::AttachSkin(Login::SkinPath());
    App::Program program;
    program.Start();
    return QApplication::exec();
}
