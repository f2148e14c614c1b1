#include "login/Skin.h"

#include "desktop/Look.h"
#include "desktop/ProgramFiles.h"

#include <QApplication>
#include <QFile>

namespace Login {

namespace {

// Rules of the program's own, whatever the skin: Qt reads the password character only from the
// program-wide style sheet, so it is set here rather than on the password box.
const QString kProgramRules = QStringLiteral("\nQLineEdit { lineedit-password-character: 42; }\n");

}  // namespace

void AttachSkin(const QString& path) {
    QApplication::setFont(Desktop::OrdinaryFont());
    QString sheet;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            sheet = QString::fromUtf8(bytes);
    }
    qApp->setStyleSheet(sheet + kProgramRules);
}

QString SkinPathFrom(const QString& programFolder) {
    return Desktop::BesideOrInstalled(programFolder, QStringLiteral("Skin/skinh.she"),
                                      QStringLiteral("../share/brevora"));
}

QString SkinPath() {
    return SkinPathFrom(QCoreApplication::applicationDirPath());
}

}  // namespace Login
