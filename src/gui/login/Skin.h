// The program's skin: a Qt style sheet, "Skin/skinh.she" beside the executable in a build folder, or in the
// program's data folder (share/brevora) once installed.
#pragma once

#include <QString>

namespace Login {

// Applies the style sheet in the file to the whole program. A missing or unreadable file leaves the
// default look, silently. Either way the program's own few rules apply (the password shown as "*").
void AttachSkin(const QString& path);

// The skin of a program in `programFolder`: Skin/skinh.she beside it when there is one, else
// ../share/brevora/Skin/skinh.she (where the package installs it).
QString SkinPathFrom(const QString& programFolder);
// The skin of the running program.
QString SkinPath();

}  // namespace Login
