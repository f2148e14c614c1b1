// The account window: the service's sign-up page and its top-up page, each in an embedded browser on a
// tab of its own. Opened modal from the login dialog's link, made anew each time; on the top-up page the
// two user-name fields get the login dialog's user name once a page has loaded. The pages can raise no
// dialog of the browser's own over the program.
//
// Only this folder knows the browser engine; this header names none of it.
#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include <array>
#include <functional>

class QWidget;

namespace Account {

class WebB : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kSignUp = 0;
    static constexpr int kTopUp = 1;

    // `userName` reads the login dialog's user-name box whenever a page has loaded.
    WebB(QWidget* parent, std::function<QString()> userName, const QUrl& signUpPage, const QUrl& topUpPage);
    ~WebB() override;

    // The browser of a tab (kSignUp, kTopUp).
    QWidget* Browser(int index) const { return browsers_.at(static_cast<std::size_t>(index)); }

  signals:
    // A document finished loading in a browser and the window has done its part on it.
    void PageDone(int index, bool ok);

  private:
    void DocumentComplete(int index, bool ok);

    std::function<QString()> userName_;
    std::array<QWidget*, 2> browsers_{};
};

}  // namespace Account
