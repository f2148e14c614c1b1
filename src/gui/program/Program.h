// The program's windows and its one session: the login dialog first; a successful login opens the main
// window, centred on the dialog, with the user and server in its title. Both windows are handed the
// session, so neither knows the other.
#pragma once

#include "service/Endpoints.h"
#include "service/Session.h"

#include <QObject>

#include <array>
#include <memory>

namespace Login {
class Frm_Login;
}

namespace MainWindow {
class FroMain;
}

namespace App {

class Program : public QObject {
    Q_OBJECT

  public:
    // The endpoints of the server choice: the compiled-in ones unless a test gives others.
    explicit Program(const std::array<Service::ServiceEndpoint, 2>& endpoints = Service::ServiceEndpoints());
    ~Program() override;

    // Shows the login dialog.
    void Start();

    Login::Frm_Login& LoginDialog() const { return *login_; }
    // The main window, once a login has opened it.
    MainWindow::FroMain* MainWindow() const { return main_.get(); }
    const Service::Session& Session() const { return session_; }

  private:
    void OpenMainWindow(const QString& user, const QString& serverName);

    // Declared first, so that it outlives both windows.
    Service::Session session_;
    std::unique_ptr<Login::Frm_Login> login_;
    std::unique_ptr<MainWindow::FroMain> main_;
};

}  // namespace App
