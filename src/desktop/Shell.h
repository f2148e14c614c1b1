// The shell's "open" of a web address or a folder.
#pragma once

#include <QString>

namespace Desktop {

class Shell {
  public:
    virtual ~Shell() = default;
    // Opens the address or folder with the desktop's own program; a failure is ignored.
    virtual void Open(const QString& target) = 0;
};

}  // namespace Desktop
