// The account window against the stand-in service's pages, in a real browser engine: the top-up fields
// filled with the name as data, the sign-up page left alone, pages that raise script dialogs, a site that
// cannot be reached, and the login link that opens a fresh window from the account plugin each time.
#include "Launcher.h"
#include "account/WebB.h"
#include "login/Frm_Login.h"
#include "program/Program.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

// Under AddressSanitizer, the browser engine's own code frees some memory with another size than it was
// allocated with, and keeps some to the end of the process: both are passed over for this test program
// alone. The program's own code stays fully checked.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
}

namespace {

using Account::WebB;

class WebBTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { service_ = std::make_unique<RecordService::Launcher>(); }
    static void TearDownTestSuite() { service_.reset(); }

    static QUrl Page(const char* path) { return QUrl(QString::fromStdString(service_->Url(path))); }

    // Waits until both browsers have loaded a document and the window has done its part on it.
    static bool BothDone(const QSignalSpy& done) {
        return QTest::qWaitFor(
            [&] {
                bool seen[2] = {false, false};
                for (const QList<QVariant>& signal : done)
                    seen[signal.at(0).toInt()] = true;
                return seen[0] && seen[1];
            },
            20000);
    }

    // Runs a script in the page of browser `index` and gives its value. The browser is found by its name,
    // so that this reads a window made by the plugin as well as one made here.
    static QVariant Evaluate(const QWidget& window, int index, const QString& script) {
        auto* view = window.findChild<QWebEngineView*>(QStringLiteral("WebBrowser1_%1").arg(index));
        QVariant value;
        bool finished = false;
        view->page()->runJavaScript(script, [&](const QVariant& result) {
            value = result;
            finished = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
        return value;
    }

    // The fields and the page's scroll settings, in one list.
    static QStringList Fields(const QWidget& window, int index) {
        return Evaluate(window, index,
                        QStringLiteral("[document.getElementById('Username1').value,"
                                       " document.getElementById('Username2').value,"
                                       " String(document.body.getAttribute('scroll')),"
                                       " getComputedStyle(document.documentElement).overflow,"
                                       " typeof window.hacked]"))
            .toStringList();
    }

    // Top-level windows shown other than `window`: the browser's own dialogs would be among them.
    static int OtherWindowsShown(const QWidget* window) {
        int shown = 0;
        for (const QWidget* widget : QApplication::topLevelWidgets())
            if (widget != window && widget->isVisible())
                ++shown;
        return shown;
    }

    static std::unique_ptr<RecordService::Launcher> service_;
};

std::unique_ptr<RecordService::Launcher> WebBTest::service_;

TEST_F(WebBTest, TopUpFieldsGetTheNameAsDataAndTheSignUpPageIsLeftAlone) {
    const QString name = QStringLiteral(
        "编目\"员'\\x</script><script>window.hacked=1</script>\");window.hacked=1;//\r\n第二行");
    WebB window(
        nullptr, [&] { return name; }, Page("/reg.htm"), Page("/Usercenter/Card_Recharge.asp"));
    QSignalSpy done(&window, &WebB::PageDone);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("会 员 注 册 <--->  用 户 充 值"));
    EXPECT_TRUE(window.isModal());
    EXPECT_TRUE(window.Browser(WebB::kTopUp)->isVisible());  // the top-up tab is the one shown
    EXPECT_FALSE(window.Browser(WebB::kSignUp)->isVisible());
    ASSERT_TRUE(BothDone(done));

    // A one-line field keeps no line breaks (the browser's own rule for its value); the rest stands.
    QString expected = name;
    expected.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    EXPECT_EQ(Fields(window, WebB::kTopUp),
              (QStringList{expected, expected, QStringLiteral("no"), QStringLiteral("hidden"),
                           QStringLiteral("undefined")}));
    EXPECT_EQ(Fields(window, WebB::kSignUp),
              (QStringList{QString(), QString(), QStringLiteral("no"), QStringLiteral("hidden"),
                           QStringLiteral("undefined")}));
}

TEST_F(WebBTest, ScriptDialogsOnLoadNeitherBlockNorShowAndAnEmptyNameFillsEmpty) {
    WebB window(
        nullptr, [] { return QString(); }, Page("/reg.htm"), Page("/test/dialogs.htm"));
    QSignalSpy done(&window, &WebB::PageDone);
    window.show();
    ASSERT_TRUE(BothDone(done));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Evaluate(window, WebB::kTopUp, QStringLiteral("document.title"))
                .toString()
                .startsWith(QStringLiteral("after"));
        },
        10000));
    // The confirmation was refused and the prompt gave nothing; no box came up.
    EXPECT_EQ(Evaluate(window, WebB::kTopUp, QStringLiteral("document.title")).toString(),
              QStringLiteral("after dialogs false null"));
    EXPECT_EQ(OtherWindowsShown(&window), 0);
    EXPECT_EQ(Evaluate(window, WebB::kTopUp, QStringLiteral("document.getElementById('Username1').value")),
              QString());
}

TEST_F(WebBTest, ASiteThatCannotBeReachedLeavesTheWindowOpenAndQuiet) {
    WebB window(
        nullptr, [] { return QStringLiteral("demo"); }, QUrl(QStringLiteral("http://127.0.0.1:1/reg.htm")),
        QUrl(QStringLiteral("http://127.0.0.1:1/Usercenter/Card_Recharge.asp")));
    QSignalSpy done(&window, &WebB::PageDone);
    window.show();
    ASSERT_TRUE(BothDone(done));
    EXPECT_FALSE(done.front().at(1).toBool());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(OtherWindowsShown(&window), 0);
}

// Through the program: the window comes from the account plugin, loaded on the first click.
TEST_F(WebBTest, TheLoginLinkOpensAFreshWindowFromThePluginEachTimeReadingTheNameAnew) {
    App::Program program;
    program.SetAccountPlugin(QStringLiteral(BREVORA_ACCOUNT_PLUGIN));
    program.SetAccountPages(Page("/reg.htm"), Page("/Usercenter/Card_Recharge.asp"));
    program.Start();
    Login::Frm_Login& login = program.LoginDialog();
    auto* link = login.findChild<QLabel*>(QStringLiteral("Label3"));
    auto* user = login.findChild<QLineEdit*>(QStringLiteral("Text1"));
    for (const QString& name : {QStringLiteral("甲"), QStringLiteral("乙")}) {
        user->setText(name);
        QTest::mouseClick(link, Qt::LeftButton);
        QPointer<QDialog> window = program.AccountWindow();
        ASSERT_TRUE(window);
        EXPECT_STREQ(window->metaObject()->className(), "Account::WebB");
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), window.data());
        EXPECT_EQ(window->parentWidget(), &login);
        EXPECT_TRUE(login.screen()->availableGeometry().contains(window->frameGeometry()));
        EXPECT_LE((window->frameGeometry().center() - login.frameGeometry().center()).manhattanLength(), 4);
        // The plugin's class is its own copy: its signal is named, not taken from this program's copy.
        QSignalSpy done(window.data(), SIGNAL(PageDone(int, bool)));
        ASSERT_TRUE(done.isValid());
        ASSERT_TRUE(BothDone(done));
        EXPECT_EQ(Fields(*window, WebB::kTopUp).front(), name);
        window->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));  // discarded
    }
}

}  // namespace
