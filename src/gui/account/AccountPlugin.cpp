#include "account/AccountPlugin.h"

#include "account/WebB.h"

#include <QOpenGLContext>

#include <utility>

// The browser engine's own start: gives the application the shared OpenGL context the engine draws
// with. The engine runs it by itself when it is linked into a program, before the application object
// exists; loaded later, as here, it leaves it to whoever loads it. Exported by the engine's library
// though not declared in its public headers.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace Account {

QDialog* AccountPlugin::MakeWindow(QWidget* parent, std::function<QString()> userName, const QUrl& signUpPage,
                                   const QUrl& topUpPage) {
    if (!QOpenGLContext::globalShareContext())
        QtWebEngineCore::initialize();
    return new WebB(parent, std::move(userName), signUpPage, topUpPage);
}

}  // namespace Account
