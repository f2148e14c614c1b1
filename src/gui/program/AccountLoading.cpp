#include "program/AccountLoading.h"

#include "account/AccountWindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace App {

namespace {

constexpr char kPluginFile[] = "brevora-account.so";

}  // namespace

QString AccountPluginPathFrom(const QString& programFolder) {
    const QString beside = programFolder + QLatin1Char('/') + QLatin1String(kPluginFile);
    if (QFileInfo::exists(beside))
        return beside;
    // Where the install rules put it, as a path from the program's own folder.
    return QDir::cleanPath(programFolder + QLatin1Char('/') + QLatin1String(BREVORA_INSTALLED_PLUGIN_FOLDER) +
                           QLatin1Char('/') + QLatin1String(kPluginFile));
}

QString AccountPluginPath() {
    return AccountPluginPathFrom(QCoreApplication::applicationDirPath());
}

LoadedAccount LoadAccountPlugin(const QString& path) {
    // Never unloaded: the browser engine cannot be taken out of a running process.
    QPluginLoader loader(path);
    QObject* root = loader.instance();
    if (!root)
        return {nullptr, loader.errorString()};
    auto* windows = qobject_cast<Account::AccountWindows*>(root);
    if (!windows)
        return {nullptr, QStringLiteral("%1 is not Brevora's account plugin").arg(path)};
    return {windows, {}};
}

}  // namespace App
