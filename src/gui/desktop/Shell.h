// The shell's "open" of a web address or a folder.
#pragma once

#include <QString>

class QWidget;

namespace Desktop {

class Shell {
  public:
    virtual ~Shell() = default;
    // Opens the address or folder with the desktop's own program; a failure is ignored.
    virtual void Open(const QString& target) = 0;
};

// The Qt implementation.
Shell& QtShell();

// Asks the shell to open a folder (or address) on behalf of `form`; it reports nothing.
void openTheDir(QWidget* form, const QString& dir);

}  // namespace Desktop
