// The account plugin (brevora-account.so), which holds the account window and the browser engine: where
// the program finds it and how it is loaded, once, when the window is first asked for.
#pragma once

#include <QString>

namespace Account {
class AccountWindows;
}

namespace App {

// Beside the program when it runs from its build folder; in the program's library folder once installed.
QString AccountPluginPathFrom(const QString& programFolder);
QString AccountPluginPath();

struct LoadedAccount {
    Account::AccountWindows* windows = nullptr;  // null when the plugin could not be loaded
    QString error;                               // the loader's reason, then
};

// Loads the plugin at `path` and keeps it loaded for the rest of the run.
LoadedAccount LoadAccountPlugin(const QString& path);

}  // namespace App
