#include "program/Program.h"

#include "account/AccountWindows.h"
#include "catalogues/TargetsDialog.h"
#include "desktop/MessageBoxes.h"
#include "desktop/Text.h"
#include "files/SafeWrite.h"
#include "journal/RunJournal.h"
#include "login/Frm_Login.h"
#include "mainwindow/CatalogueChoice.h"
#include "mainwindow/ExportFlow.h"
#include "mainwindow/FroMain.h"
#include "program/AccountLoading.h"
#include "program/CatalogueList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <exception>
#include <optional>

namespace App {

Program::Program(const std::array<Service::ServiceEndpoint, 2>& endpoints)
    : login_(std::make_unique<Login::Frm_Login>(session_, endpoints)),
      accountPlugin_(AccountPluginPath()),
      signUpPage_(Desktop::ToQString(Service::SignUpPageUrl())),
      topUpPage_(Desktop::ToQString(Service::TopUpPageUrl())) {
    connect(login_.get(), &Login::Frm_Login::LoggedIn, this, &Program::OpenMainWindow);
    connect(login_.get(), &Login::Frm_Login::AccountLinkClicked, this, &Program::OpenAccountWindow);
}

Program::~Program() {
    delete account_.data();
}

void Program::SetAccountPages(const QUrl& signUp, const QUrl& topUp) {
    signUpPage_ = signUp;
    topUpPage_ = topUp;
}

QDialog* Program::AccountWindow() const {
    return account_;
}

void Program::OpenAccountWindow() {
    if (account_)
        return;  // modal: the link cannot be clicked again while one is open
    Login::Frm_Login* login = login_.get();
    if (!accountWindows_) {
        const LoadedAccount loaded = LoadAccountPlugin(accountPlugin_);
        if (!loaded.windows) {
            Desktop::Notify(login, QStringLiteral("错误提示"),
                            QStringLiteral("会员注册和用户充值窗口无法打开：程序的组件\n%1\n缺失或无法载入，"
                                           "请重新安装 Brevora。\n\n原因：%2")
                                .arg(QDir::toNativeSeparators(accountPlugin_), loaded.error),
                            Desktop::MessageIcon::Critical);
            return;
        }
        accountWindows_ = loaded.windows;
    }
    try {
        account_ = accountWindows_->MakeWindow(
            login, [login] { return login->UserName(); }, signUpPage_, topUpPage_);
    } catch (const std::exception&) {
        Desktop::Notify(login, QStringLiteral("错误提示"),
                        QStringLiteral("会员注册和用户充值窗口无法打开，请稍后再试。"), Desktop::MessageIcon::Critical);
        return;
    }
    account_->setAttribute(Qt::WA_DeleteOnClose);
    account_->show();
}

void Program::Start() {
    login_->show();
}

void Program::EditCatalogues() {
    if (!main_)
        return;
    MainWindow::CatalogueChoice& choice = main_->Catalogues();
    Catalogues::TargetsDialog dialog(main_.get(), choice.Targets());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString path = CatalogueListPath();
    try {
        if (!SaveCatalogues(path, dialog.Targets(), choice.Targets())) {
            Desktop::Notify(main_.get(), QStringLiteral("温馨提示"),
                            QStringLiteral("桌面的密钥环无法保存公共目录的密码，密码只在本次运行中有效。"),
                            Desktop::MessageIcon::Information);
        }
    } catch (const Decode::ExportError& e) {
        Desktop::Notify(main_.get(), QStringLiteral("错误提示"),
                        QStringLiteral("公共目录列表无法保存到\n%1\n\n原因：%2\n\n本次运行仍使用修改后的列表。")
                            .arg(QDir::toNativeSeparators(path), MainWindow::ExportFailureReason(e)),
                        Desktop::MessageIcon::Critical);
    } catch (const std::exception&) {
        Desktop::Notify(main_.get(), QStringLiteral("错误提示"),
                        QStringLiteral("公共目录列表无法保存（内存不足），本次运行仍使用修改后的列表。"),
                        Desktop::MessageIcon::Critical);
    }
    choice.SetTargets(dialog.Targets());
}

void Program::OpenJournal() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Brevora");
    QDir().mkpath(folder);
    const std::string path = Journal::JournalPath(QFile::encodeName(folder).toStdString());
    try {
        journal_ = std::make_unique<Journal::RunJournal>(path);
    } catch (const std::exception&) {
        // Damaged, or of another version: set aside (never read again, never deleted) and begun anew.
        const std::string aside = Journal::SetAside(path);
        Desktop::Notify(main_.get(), QStringLiteral("温馨提示"),
                        QStringLiteral("上次运行的日志无法读取（文件损坏或版本不同），已另存为：\n%1\n本次从空白开始。")
                            .arg(QDir::toNativeSeparators(QFile::decodeName(aside.c_str()))),
                        Desktop::MessageIcon::Information);
        try {
            journal_ = std::make_unique<Journal::RunJournal>(path);
        } catch (const std::exception&) {
            journal_.reset();  // the program runs without one
            return;
        }
    }
    if (const std::optional<Journal::Restored> kept = journal_->Unfinished()) {
        const QString when = QDateTime::fromSecsSinceEpoch(kept->changedAt).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        const QString question =
            kept->runSetUp
                ? QStringLiteral("上次的批量套录没有正常结束（%1）：已处理%2条ISBN，命中记录%3条。\n是否恢复？（Y/N）")
                      .arg(when)
                      .arg(kept->position)
                      .arg(kept->rows.size())
                : QStringLiteral("上次检索到的%1条记录还没有导出（%2）。\n是否恢复？（Y/N）").arg(kept->rows.size()).arg(when);
        if (Desktop::Ask(main_.get(), QStringLiteral("操作询问"), question, Desktop::MessageIcon::Question,
                         Desktop::MessageAnswer::Yes) == Desktop::MessageAnswer::Yes) {
            main_->Restore(*kept);
        } else {
            journal_->Discard();
        }
    } else {
        journal_->Discard();  // what is left from an exported, ended run
    }
    main_->AttachJournal(journal_.get());
}

void Program::OpenMainWindow(const QString& user, const QString& serverName) {
    try {
        main_ = std::make_unique<MainWindow::FroMain>(session_);
        main_->Catalogues().SetTargets(LoadCatalogues(CatalogueListPath()));
        connect(main_.get(), &MainWindow::FroMain::CataloguesEditRequested, this, &Program::EditCatalogues);
        OpenJournal();
        main_->move(login_->geometry().center() - main_->rect().center());  // centred on the login dialog
        main_->show();
        main_->setWindowTitle(main_->windowTitle() + QStringLiteral("[登陆用户:") + user +
                              QStringLiteral(",服务器:") + serverName + QStringLiteral("]"));
    } catch (const std::exception&) {
        // Out of memory, most likely: the login dialog stays, so that the user can try again.
        main_.reset();
        Desktop::Notify(login_.get(), QStringLiteral("错误提示"),
                        QStringLiteral("主窗口无法打开（系统资源不足），请关闭其他程序后重新登陆。"),
                        Desktop::MessageIcon::Critical);
        return;
    }
    login_->hide();
}

}  // namespace App
