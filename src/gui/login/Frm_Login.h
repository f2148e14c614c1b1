// The login dialog: user name, password and endpoint. A successful login fills the session and says so;
// whoever listens opens the main window.
#pragma once

#include "service/Endpoints.h"

#include <QDialog>

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Service {
class Session;
}

namespace Login {

class Frm_Login : public QDialog {
    Q_OBJECT

  public:
    // The login writes `session`, which must outlive the dialog. The endpoints of the server choice are
    // the compiled-in ones unless a test gives others.
    explicit Frm_Login(Service::Session& session,
                       const std::array<Service::ServiceEndpoint, 2>& endpoints = Service::ServiceEndpoints(),
                       QWidget* parent = nullptr);
    ~Frm_Login() override;

    // The user name as typed in the dialog now.
    QString UserName() const;

  signals:
    // A left click on the link "点这里获得帐号": whoever owns the account window opens it.
    void AccountLinkClicked();

    // The service accepted the account and the session holds it: `user` as typed, the endpoint's server
    // name. Whoever opens the main window then hides the dialog.
    void LoggedIn(const QString& user, const QString& serverName);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void LogIn();

    Service::Session& session_;
    std::array<Service::ServiceEndpoint, 2> endpoints_;
    bool loggingIn_ = false;

    QFrame* Frame1;
    QLabel* Label1;
    QLineEdit* Text1;
    QLabel* Label2;
    QLineEdit* Text2;
    QLabel* Label4;
    QComboBox* Combo1;
    QPushButton* Command1;
    QPushButton* Command2;
    QLabel* Label3;
};

}  // namespace Login
