// The account plugin's entry: the one object the program finds in brevora-account.so.
#pragma once

#include "account/AccountWindows.h"

#include <QObject>

namespace Account {

class AccountPlugin : public QObject, public AccountWindows {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID BREVORA_ACCOUNT_WINDOWS_IID)
    Q_INTERFACES(Account::AccountWindows)

  public:
    QDialog* MakeWindow(QWidget* parent, std::function<QString()> userName, const QUrl& signUpPage,
                        const QUrl& topUpPage) override;
};

}  // namespace Account
