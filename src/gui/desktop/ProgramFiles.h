// Where the program finds a file it ships with: beside itself when it runs from its build folder, else
// where the install rules put it.
#pragma once

#include <QString>

namespace Desktop {

// `name` beside the program in `programFolder` when it is there, else `name` under `installedFolder`, a
// path from the program's folder (e.g. "../share/brevora").
QString BesideOrInstalled(const QString& programFolder, const QString& name, const QString& installedFolder);

}  // namespace Desktop
