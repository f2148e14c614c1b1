#include "desktop/Shell.h"

#include "desktop/Seams.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace Desktop {

namespace {

class QtDesktopShell final : public Shell {
  public:
    void Open(const QString& target) override {
        const QFileInfo local(target);
        QDesktopServices::openUrl(local.exists() ? QUrl::fromLocalFile(local.absoluteFilePath())
                                                 : QUrl::fromUserInput(target));
    }
};

}  // namespace

Shell& QtShell() {
    static QtDesktopShell shell;
    return shell;
}

void openTheDir(QWidget* form, const QString& dir) {
    (void)form;  // the shell opens the folder in a window of its own
    Current().shell->Open(dir);
}

}  // namespace Desktop
