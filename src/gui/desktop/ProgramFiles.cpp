/*
 * Chooses between two paths by testing for the file beside the program; the installed path is
 * returned without a check that it exists.
 */
#include "desktop/ProgramFiles.h"

#include <QDir>
#include <QFileInfo>

namespace Desktop {

QString BesideOrInstalled(const QString& programFolder, const QString& name, const QString& installedFolder) {
    const QString beside = programFolder + QLatin1Char('/') + name;
    if (QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(programFolder + QLatin1Char('/') + installedFolder + QLatin1Char('/') + name);
}

}  // namespace Desktop
