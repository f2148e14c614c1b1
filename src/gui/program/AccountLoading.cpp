/*
 * Resolves where the account plugin lies, loads it and hands back its AccountWindows interface, or
 * a null pointer with the reason.
 */
#include "program/AccountLoading.h"

#include "account/AccountWindows.h"
#include "desktop/ProgramFiles.h"

#include <QCoreApplication>
#include <QPluginLoader>

namespace App {

QString AccountPluginPathFrom(const QString& programFolder) {
    return Desktop::BesideOrInstalled(programFolder, QStringLiteral("brevora-account.so"),
                                      QStringLiteral(BREVORA_INSTALLED_PLUGIN_FOLDER));
}

QString AccountPluginPath() {
    return AccountPluginPathFrom(QCoreApplication::applicationDirPath());
}

LoadedAccount LoadAccountPlugin(const QString& path) {
    // Never unloaded: the browser engine cannot be taken out of a running process.
    QPluginLoader loader(path);
    // The loader is a local, but its destructor does not unload the library, so the pointer
    // returned below stays valid.
    QObject* root = loader.instance();
    if (!root)
        return {nullptr, loader.errorString()};
    // A library that loads but lacks the interface casts to null.
    auto* windows = qobject_cast<Account::AccountWindows*>(root);
    if (!windows)
        return {nullptr, QStringLiteral("%1 is not Brevora's account plugin").arg(path)};
    return {windows, {}};
}

}  // namespace App
