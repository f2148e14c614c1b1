// The cataloguer's list of public catalogues as the program keeps it between runs: the targets in a file
// of the user's configuration folder, their passwords in the desktop's keyring, never in the file.
#pragma once

#include "catalogue/Target.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace App {

// Brevora/targets.ini in the user's configuration folder.
QString CatalogueListPath();

// The list in the file at `path` (the shipped list when there is no file), each password that the
// keyring holds for a target with a user name put back. A file that is no regular file (a pipe, a
// folder), cannot be read or is larger than a list can be gives the empty list. With `problems`, what
// is wrong with the file or its lines is told there, in Chinese.
std::vector<Catalogue::Target> LoadCatalogues(const QString& path, QStringList* problems = nullptr);

// Writes `targets` to the file at `path` (replaced whole, never half) and their passwords to the
// keyring; the passwords of targets in `before` that are gone or have none now are forgotten. Throws
// Files::ExportError when the file cannot be written. False when a password could not be kept (no
// keyring): it is then used for this run only.
bool SaveCatalogues(const QString& path, const std::vector<Catalogue::Target>& targets,
                    const std::vector<Catalogue::Target>& before);

}  // namespace App
