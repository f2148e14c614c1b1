/*
 * Puts plain text on the system clipboard through Qt, doing nothing when Qt offers no clipboard
 * object; one static instance, built on first use, serves the callers.
 */
#include "desktop/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Desktop {

namespace {

class QtSystemClipboard final : public Clipboard {
  public:
    void SetText(const QString& text) override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return;
        clipboard->clear();
        clipboard->setText(text);
    }
};

}  // namespace

Clipboard& QtClipboard() {
    static QtSystemClipboard clipboard;
    return clipboard;
}

}  // namespace Desktop
