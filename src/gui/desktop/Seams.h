// The seams between the windows and the window system. Windows call these, never QMessageBox,
// QFileDialog, QClipboard, QDesktopServices or the keyring themselves; tests put scripted doubles in
// their place.
#pragma once

#include "desktop/Clipboard.h"
#include "desktop/FileDialog.h"
#include "desktop/Keyring.h"
#include "desktop/MessageBoxes.h"
#include "desktop/Shell.h"

namespace Desktop {

struct Seams {
    MessageBoxes* messages;
    FileDialog* files;
    Shell* shell;
    Clipboard* clipboard;
    Keyring* keyring = nullptr;
};

// The seams in use: the Qt implementations unless a test has put others in place.
Seams& Current();

// Puts seams in place (a null member keeps the one in use) and gives back the ones replaced.
Seams Replace(const Seams& seams);

}  // namespace Desktop
