// Brevora: attach the skin, show the login dialog, and run until the last window closes.
#include "login/Frm_Login.h"
#include "login/Skin.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brevora"));
    Login::AttachSkin(Login::SkinPath());
    Login::Frm_Login login;
    login.show();
    return QApplication::exec();
}
