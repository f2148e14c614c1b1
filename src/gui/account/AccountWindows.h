// What the account plugin gives the program: the account window, made on demand. The window and the
// browser engine behind it live in the plugin alone, so a program that never opens the window never
// loads the engine; this header names neither.
#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>

class QWidget;

namespace Account {

class AccountWindows {
  public:
    virtual ~AccountWindows() = default;

    // A new account window over `parent` (see WebB); `userName` reads the login dialog's user-name box
    // whenever a page has loaded. The caller shows it and owns it.
    virtual QDialog* MakeWindow(QWidget* parent, std::function<QString()> userName, const QUrl& signUpPage,
                                const QUrl& topUpPage) = 0;
};

}  // namespace Account

#define BREVORA_ACCOUNT_WINDOWS_IID "io.github.brevora.Brevora.AccountWindows/1"
Q_DECLARE_INTERFACE(Account::AccountWindows, BREVORA_ACCOUNT_WINDOWS_IID)
