// The login dialog against the stand-in record service, driven through its real controls.
#include "Launcher.h"
#include "desktop/Text.h"
#include "login/Frm_Login.h"
#include "login/Skin.h"
#include "mainwindow/FroMain.h"
#include "program/Program.h"
#include "service/Session.h"
#include "support/Loopback.h"
#include "support/ScriptedDesktop.h"
#include "support/WindowFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Desktop::MessageIcon;

using TestLoopback::ClosedPort;
using TestLoopback::Text;

class LoginTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { service_ = new RecordService::Launcher(); }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }

    // Both endpoints on the stand-in service, or the main one on a port where nothing listens.
    static std::array<Service::ServiceEndpoint, 2> Endpoints(bool mainReachable = true) {
        std::array<Service::ServiceEndpoint, 2> endpoints = Service::ServiceEndpoints();
        endpoints[0].baseUrl = mainReachable
                                   ? Text(service_->Url("/app/"))
                                   : Text("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/app/");
        endpoints[1].baseUrl = Text(service_->Url("/marcserch/app/"));
        return endpoints;
    }

    // The program as it starts: the login dialog, which opens the main window on a successful login.
    void Open(bool mainReachable = true) {
        program_ = std::make_unique<App::Program>(Endpoints(mainReachable));
        program_->Start();
        login_ = &program_->LoginDialog();
        login_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(login_));
        user_ = login_->findChild<QLineEdit*>(QStringLiteral("Text1"));
        password_ = login_->findChild<QLineEdit*>(QStringLiteral("Text2"));
        server_ = login_->findChild<QComboBox*>(QStringLiteral("Combo1"));
        button_ = login_->findChild<QPushButton*>(QStringLiteral("Command1"));
        ASSERT_TRUE(user_ && password_ && server_ && button_);
    }

    void TearDown() override {
        if (program_ && program_->MainWindow())
            program_->MainWindow()->hide();
        program_.reset();
    }

    MainWindow::FroMain* MainWindow() const { return program_->MainWindow(); }
    const Service::Session& Session() const { return program_->Session(); }

    std::size_t LoginRequests() const {
        const std::string log = service_->Log();
        std::size_t count = 0;
        for (std::size_t at = log.find("key=login"); at != std::string::npos;
             at = log.find("key=login", at + 1))
            ++count;
        return count;
    }

    static RecordService::Launcher* service_;
    TestDesktop::ScriptedDesktop desktop_;
    std::unique_ptr<App::Program> program_;
    Login::Frm_Login* login_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QComboBox* server_ = nullptr;
    QPushButton* button_ = nullptr;
};

RecordService::Launcher* LoginTest::service_ = nullptr;

TEST_F(LoginTest, DialogStartsOnTheMainEndpointWithItsTitle) {
    Open();
    EXPECT_EQ(login_->windowTitle(), QStringLiteral("Brevora 用户登陆"));
    EXPECT_EQ(login_->size(), QSize(265, 164));  // 3975 x 2460 twips: the client area, whatever the frame
    // Every control shows whole: the buttons and 点这里获得帐号 are inside the client area.
    for (const QWidget* child : login_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisibleTo(login_)) {
            EXPECT_TRUE(login_->rect().contains(child->geometry())) << child->objectName().toStdString();
        }
    }
    EXPECT_EQ(server_->currentIndex(), 0);
    EXPECT_EQ(server_->count(), 2);
    EXPECT_EQ(server_->itemText(0), QStringLiteral("（1）广东主服务器"));
    EXPECT_EQ(server_->itemText(1), QStringLiteral("（2）河南备用服务器"));
    EXPECT_EQ(user_->maxLength(), 20);
}

TEST_F(LoginTest, TheTwentyUnitLimitNeverSplitsACharacter) {
    Open();
    const QString smile = QStringLiteral("\U0001F600");  // two UTF-16 units
    const struct {
        const char* name;
        QString pasted;
        QString kept;
    } cases[] = {
        {"PairCutByTheLimitGoesWhole", QString(19, QLatin1Char('a')) + smile, QString(19, QLatin1Char('a'))},
        {"PairWithinTheLimitStays", smile + QString(18, QLatin1Char('a')), smile + QString(18, QLatin1Char('a'))},
        {"ChineseAndAPairThatFit", QStringLiteral("编目员") + smile, QStringLiteral("编目员") + smile},
    };
    for (const auto& c : cases) {
        user_->clear();
        user_->insert(c.pasted);  // as a paste: the line edit's own limit applies
        EXPECT_EQ(user_->text(), c.kept) << c.name;
        for (const QChar unit : user_->text())
            EXPECT_TRUE(!unit.isSurrogate() || user_->text().contains(smile)) << c.name;
    }
}

TEST_F(LoginTest, EnterInUserNameMovesOnOnlyWhenFilledAndNeverLogsIn) {
    Open();
    const std::size_t before = LoginRequests();
    user_->setFocus();
    QTest::keyClick(user_, Qt::Key_Return);
    EXPECT_TRUE(user_->hasFocus());
    QTest::keyClicks(user_, QStringLiteral("demo"));
    QTest::keyClick(user_, Qt::Key_Return);
    EXPECT_TRUE(password_->hasFocus());
    EXPECT_EQ(LoginRequests(), before);
    EXPECT_EQ(MainWindow(), nullptr);
}

TEST_F(LoginTest, EnterInEmptyPasswordDoesNothingButTheButtonSendsEmptyFields) {
    Open();
    const std::size_t before = LoginRequests();
    user_->setText(QStringLiteral("demo"));
    password_->setFocus();
    QTest::keyClick(password_, Qt::Key_Return);
    EXPECT_EQ(LoginRequests(), before);
    EXPECT_TRUE(desktop_.messages.Shown().empty());

    user_->clear();
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_EQ(LoginRequests(), before + 1);
    EXPECT_NE(service_->Log().find("uid=&pwd=***&key=login"), std::string::npos);
    ASSERT_EQ(desktop_.messages.Shown().size(), 1u);
}

TEST_F(LoginTest, EnterInFilledPasswordLogsIn) {
    Open();
    user_->setText(QStringLiteral("demo"));
    password_->setFocus();
    QTest::keyClicks(password_, QStringLiteral("demo"));
    QTest::keyClick(password_, Qt::Key_Return);
    ASSERT_NE(MainWindow(), nullptr);
    EXPECT_FALSE(login_->isVisible());
    EXPECT_TRUE(MainWindow()->isVisible());
}

struct RefusalCase {
    const char* name;
    QString user;
    QString password;
    QString message;
    MessageIcon icon;
};

TEST_F(LoginTest, RefusedAndRestrictedAccountsShowTheirMessageAndKeepTheDialog) {
    const RefusalCase cases[] = {
        {"WrongPassword", QStringLiteral("demo"), QStringLiteral("nope"),
         QStringLiteral("对不起,您的帐号或密码有误,请重新输入后登陆!!!"), MessageIcon::Information},
        {"ServerError500", QStringLiteral("status500"), QStringLiteral("x"),
         QStringLiteral("对不起,您的帐号或密码有误,请重新输入后登陆!!!"), MessageIcon::Information},
        {"RestrictedIp", QStringLiteral("restricted"), QStringLiteral("x"),
         QStringLiteral("对不起,您的IP已被限制!"), MessageIcon::Critical},
    };
    Open();
    for (const RefusalCase& c : cases) {
        desktop_.messages.Forget();
        user_->setText(c.user);
        password_->setText(c.password);
        QTest::mouseClick(button_, Qt::LeftButton);
        ASSERT_EQ(desktop_.messages.Shown().size(), 1u) << c.name;
        const Desktop::MessageRequest& shown = desktop_.messages.Shown()[0];
        EXPECT_EQ(shown.caption, QStringLiteral("操作提示")) << c.name;
        EXPECT_EQ(shown.text, c.message) << c.name;
        EXPECT_EQ(shown.icon, c.icon) << c.name;
        EXPECT_EQ(MainWindow(), nullptr) << c.name;
        EXPECT_TRUE(login_->isVisible()) << c.name;
        EXPECT_EQ(user_->text(), c.user) << c.name;  // the fields stay as they were
    }
}

TEST_F(LoginTest, UnreachableEndpointSaysSoThenTheBackupEndpointLogsIn) {
    Open(/*mainReachable=*/false);
    user_->setText(QStringLiteral("lib01"));
    password_->setText(QStringLiteral("lib01"));
    QTest::mouseClick(button_, Qt::LeftButton);
    ASSERT_EQ(desktop_.messages.Shown().size(), 1u);
    const auto& told = desktop_.messages.Shown()[0];
    EXPECT_EQ(told.caption, QStringLiteral("错误提示"));
    EXPECT_EQ(told.text, QStringLiteral("无法连接服务器“广东主服务器”，或服务器没有应答。\n请检查网络后重试，或选择另一台服务器。"));
    EXPECT_FALSE(told.text.contains(QStringLiteral("lib01")));  // nothing of the request, its password least
    EXPECT_EQ(MainWindow(), nullptr);
    EXPECT_TRUE(login_->isVisible());
    EXPECT_TRUE(Session().ServiceBaseUrl().ends_with(u"/app/"));

    server_->setCurrentIndex(1);
    QTest::mouseClick(button_, Qt::LeftButton);
    ASSERT_NE(MainWindow(), nullptr);
    EXPECT_EQ(Session().ServiceBaseUrl(), Text(service_->Url("/marcserch/app/")));
    EXPECT_EQ(MainWindow()->windowTitle(), QStringLiteral("Brevora [登陆用户:lib01,服务器:河南备用服务器]"));
}

TEST_F(LoginTest, ChineseUserNameIsEncodedInTheRequestAndPlainInTheTitle) {
    Open();
    user_->setText(QStringLiteral("编目员"));
    password_->setText(QStringLiteral("demo"));
    QTest::mouseClick(button_, Qt::LeftButton);
    ASSERT_NE(MainWindow(), nullptr);
    EXPECT_NE(service_->Log().find("uid=%E7%BC%96%E7%9B%AE%E5%91%98&pwd=***&key=login"), std::string::npos);
    EXPECT_EQ(MainWindow()->windowTitle(), QStringLiteral("Brevora [登陆用户:编目员,服务器:广东主服务器]"));
    EXPECT_EQ(Session().ServiceUser(), u"%E7%BC%96%E7%9B%AE%E5%91%98");
    EXPECT_EQ(Session().ServicePassword(), u"demo");
}

TEST_F(LoginTest, PasswordIsShownAsStarsAndAppearsInNoMessageOrLogLine) {
    Login::AttachSkin(QStringLiteral("/nonexistent/Skin/skinh.she"));  // the program's own rules still apply
    Open();
    user_->setText(QStringLiteral("demo"));
    password_->setText(QStringLiteral("Secr3t-Pw"));
    EXPECT_EQ(password_->displayText(), QStringLiteral("*********"));
    QTest::mouseClick(button_, Qt::LeftButton);
    for (const auto& shown : desktop_.messages.Shown()) {
        EXPECT_FALSE(shown.text.contains(QStringLiteral("Secr3t"))) << shown.text.toStdString();
        EXPECT_FALSE(shown.caption.contains(QStringLiteral("Secr3t")));
    }
    EXPECT_EQ(service_->Log().find("Secr3t"), std::string::npos);
    qApp->setStyleSheet(QString());
}

TEST_F(LoginTest, RealSkinKeepsTheDesignsFontsAndTheLinkLooksAndActsLikeOne) {
    const TestWindows::RealSkin skin;
    Open();
    for (QLineEdit* box : {user_, password_}) {
        box->ensurePolished();
        EXPECT_DOUBLE_EQ(box->font().pointSizeF(), 10.5) << box->objectName().toStdString();
    }
    auto* link = login_->findChild<QLabel*>(QStringLiteral("Label3"));
    ASSERT_NE(link, nullptr);
    link->ensurePolished();
    EXPECT_TRUE(link->font().underline());
    EXPECT_DOUBLE_EQ(link->font().pointSizeF(), 9);
    EXPECT_TRUE(TestWindows::DrawsLine(link, QColor(0, 0, 255)));  // the underline is drawn, not cut off

    const QColor blue(0, 0, 255);
    const QColor red(255, 0, 0);
    EXPECT_TRUE(TestWindows::DrawsColour(link, blue));
    EXPECT_FALSE(TestWindows::DrawsColour(link, red));
    TestWindows::MovePointerOver(link);  // under the pointer: red
    EXPECT_TRUE(TestWindows::DrawsColour(link, red));
    EXPECT_FALSE(TestWindows::DrawsColour(link, blue));
    TestWindows::MovePointerOver(login_->findChild<QWidget*>(QStringLiteral("Frame1")));  // away: blue
    EXPECT_TRUE(TestWindows::DrawsColour(link, blue));
}

TEST_F(LoginTest, EscapeLeavesTheDialogOpen) {
    Open();
    user_->setFocus();
    QTest::keyClick(user_, Qt::Key_Escape);
    QTest::keyClick(login_, Qt::Key_Escape);
    EXPECT_TRUE(login_->isVisible());
    EXPECT_EQ(login_->result(), 0);
}

}  // namespace
