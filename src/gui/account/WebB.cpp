#include "account/WebB.h"

#include "account/SilentPage.h"
#include "controls/TabControl.h"
#include "desktop/Controls.h"
#include "desktop/Look.h"
#include "desktop/Placement.h"
#include "desktop/Text.h"

#include <QPointer>

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <utility>

namespace Account {

namespace {

// Run on every document that finishes loading: the page shows no scroll bars of its own and, on the
// top-up page, both user-name fields get the name. The name arrives as data, the one element of a JSON
// array, so that nothing in it can become script. A missing body or field is passed over.
constexpr char16_t kOnLoaded[] =
    uR"((function (name, fill) {
    var body = document.body;
    if (body) {
        body.setAttribute("scroll", "no");
        body.style.overflow = "hidden";
    }
    if (document.documentElement)
        document.documentElement.style.overflow = "hidden";
    if (!fill)
        return;
    var ids = ["Username1", "Username2"];
    for (var i = 0; i < ids.length; ++i) {
        var field = document.getElementById(ids[i]);
        if (field)
            field.value = name;
    }
})()";

QString OnLoadedScript(const QString& name, bool fill) {
    const QString data = QString::fromUtf8(QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact));
    return QString::fromUtf16(kOnLoaded) + data + QStringLiteral("[0], ") +
           (fill ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(");");
}

}  // namespace

WebB::WebB(QWidget* parent, std::function<QString()> userName, const QUrl& signUpPage, const QUrl& topUpPage)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      userName_(std::move(userName)) {
    setObjectName(QStringLiteral("WebB"));
    setWindowTitle(QStringLiteral("会 员 注 册 <--->  用 户 充 值"));
    setWindowIcon(Desktop::ProgramIcon());
    setModal(true);
    Desktop::SetClientSize(this, 8565, 5400, /*fixed=*/true);
    if (parent)
        Desktop::CentreOn(this, parent);

    // Cookies and cache live as long as the window: nothing of it survives.
    auto* profile = new QWebEngineProfile(this);
    auto* SSTab1 = Desktop::Named(new Controls::TabControl(this), QStringLiteral("SSTab1"));
    Desktop::Place(SSTab1, {0, 0, 8535, 5355});
    const QString captions[] = {QStringLiteral("用户注册"), QStringLiteral("卡号充值")};
    for (int index : {kSignUp, kTopUp}) {
        QWidget* tab = SSTab1->AddTab(captions[index]);
        auto* view = Desktop::Named(new QWebEngineView(tab), QStringLiteral("WebBrowser1_%1").arg(index));
        view->setPage(new SilentPage(profile, view));
        view->setContextMenuPolicy(Qt::NoContextMenu);
        Desktop::Place(view, {120, 360, 8295, 4875});
        connect(view, &QWebEngineView::loadFinished, this,
                [this, index](bool ok) { DocumentComplete(index, ok); });
        browsers_[static_cast<std::size_t>(index)] = view;
    }
    SSTab1->SetCurrentIndex(kTopUp);
    static_cast<QWebEngineView*>(browsers_[kTopUp])->load(topUpPage);
    static_cast<QWebEngineView*>(browsers_[kSignUp])->load(signUpPage);
}

WebB::~WebB() {
    // The pages go before the profile they use.
    for (QWidget* browser : browsers_)
        delete browser;
}

void WebB::DocumentComplete(int index, bool ok) {
    auto* view = static_cast<QWebEngineView*>(browsers_.at(static_cast<std::size_t>(index)));
    const QString script = OnLoadedScript(index == kTopUp ? userName_() : QString(), index == kTopUp);
    // In a world of its own, so that the page's scripts cannot change what it does.
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                [self = QPointer<WebB>(this), index, ok](const QVariant&) {
                                    if (self)
                                        emit self->PageDone(index, ok);
                                });
}

}  // namespace Account
