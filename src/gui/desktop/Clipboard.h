// The system clipboard, plain text only.
#pragma once

#include <QString>

namespace Desktop {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // Empties the clipboard and puts `text` on it; a clipboard that cannot be reached is left alone.
    virtual void SetText(const QString& text) = 0;
};

// The Qt implementation.
Clipboard& QtClipboard();

}  // namespace Desktop
