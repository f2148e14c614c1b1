// The program's skin: a Qt style sheet in "Skin/skinh.she" beside the executable.
#pragma once

#include <QString>

namespace Login {

// Applies the style sheet in the file to the whole program. A missing or unreadable file leaves the
// default look, silently. Either way the program's own few rules apply (the password shown as "*").
void AttachSkin(const QString& path);

// "Skin/skinh.she" in the folder of the running executable.
QString SkinPath();

}  // namespace Login
