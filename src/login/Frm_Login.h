// The login dialog: user name, password and endpoint; a successful login opens the main window.
#pragma once

#include "login/SessionState.h"

#include <QDialog>

#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace MainWindow {
class FroMain;
}

namespace Login {

class Frm_Login : public QDialog {
    Q_OBJECT

  public:
    // The endpoints of the server choice: the compiled-in ones unless a test gives others.
    explicit Frm_Login(const std::array<ServiceEndpoint, 2>& endpoints = ServiceEndpoints(),
                       QWidget* parent = nullptr);
    ~Frm_Login() override;

    // The main window, once a login has opened it.
    MainWindow::FroMain* MainWindow() const { return main_.get(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void LogIn();

    std::array<ServiceEndpoint, 2> endpoints_;
    std::unique_ptr<MainWindow::FroMain> main_;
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
