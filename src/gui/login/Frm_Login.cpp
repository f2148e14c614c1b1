#include "login/Frm_Login.h"

#include "controls/ClickWatcher.h"
#include "desktop/BlockingCall.h"
#include "desktop/Controls.h"
#include "desktop/Look.h"
#include "desktop/Placement.h"
#include "desktop/Seams.h"
#include "desktop/Text.h"
#include "desktop/Twips.h"
#include "service/LoginAnswer.h"
#include "service/ServiceGet.h"
#include "service/Session.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace Login {

namespace {

using Desktop::Named;
using Desktop::Place;
using Desktop::SetTextColour;

const QColor kLinkBlue(0, 0, 255);
const QColor kLinkRed(255, 0, 0);

QLineEdit* Entry(QWidget* parent, const QString& name, const Desktop::TwipsBox& box) {
    auto* entry = Named(new QLineEdit(parent), name);
    Place(entry, box);
    entry->setAlignment(Qt::AlignCenter);
    entry->setMaxLength(20);
    // The limit counts UTF-16 units, so a character beyond the BMP pasted at the end is cut in half:
    // what remains of it is taken out again, never sent as half a character.
    QObject::connect(entry, &QLineEdit::textChanged, entry, [entry](const QString& text) {
        QString whole;
        whole.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A complete pair is copied whole, the inner ++i stepping over its low half; a lone
            // half matches neither test and is dropped.
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                whole += text[i];
                whole += text[++i];
            } else if (!text[i].isSurrogate()) {
                whole += text[i];
            }
        }
        // setText emits textChanged again, but that second pass finds nothing to remove and stops
        // here. It also moves the cursor, which is put back within the shorter text: with 19
        // letters and half a character, a cursor at 20 goes to 19.
        if (whole.size() != text.size()) {
            const int cursor = entry->cursorPosition();
            entry->setText(whole);
            entry->setCursorPosition(std::min(cursor, static_cast<int>(whole.size())));
        }
    });
    entry->setFont(Desktop::SongTi(10.5));
    return entry;
}

}  // namespace

Frm_Login::Frm_Login(Service::Session& session, const std::array<Service::ServiceEndpoint, 2>& endpoints,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      session_(session),
      endpoints_(endpoints) {
    setObjectName(QStringLiteral("Frm_Login"));
    setWindowTitle(QStringLiteral("Brevora 用户登陆"));
    setWindowIcon(Desktop::ProgramIcon());
    Desktop::SetBackground(this, Qt::white);
    Desktop::SetClientSize(this, 3975, 2460, /*fixed=*/true);
    setMouseTracking(true);

    Frame1 = Named(new QFrame(this), QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    Place(Frame1, {0, 0, 3975, 1875});
    Frame1->setMouseTracking(true);
    Frame1->installEventFilter(this);

    Label1 = Named(new QLabel(QStringLiteral("用户名："), Frame1), QStringLiteral("Label1"));
    Place(Label1, {120, 360, 975, 255});
    Text1 = Entry(Frame1, QStringLiteral("Text1"), {900, 300, 2715, 315});
    Label2 = Named(new QLabel(QStringLiteral("密  码："), Frame1), QStringLiteral("Label2"));
    Place(Label2, {120, 900, 1035, 255});
    Text2 = Entry(Frame1, QStringLiteral("Text2"), {900, 840, 2715, 315});
    Text2->setEchoMode(QLineEdit::Password);
    // Shown as "*": the program-wide style sheet holds that rule (see AttachSkin).
    Label4 = Named(new QLabel(QStringLiteral("服务器："), Frame1), QStringLiteral("Label4"));
    Place(Label4, {120, 1440, 1035, 195});
    Combo1 = Named(new QComboBox(Frame1), QStringLiteral("Combo1"));
    Place(Combo1, {900, 1380, 2715, 300});
    for (const Service::ServiceEndpoint& endpoint : endpoints_)
        Combo1->addItem(Desktop::ToQString(endpoint.listText));
    Combo1->setCurrentIndex(0);

    Command1 = Named(new QPushButton(QStringLiteral("登陆(&L)"), this), QStringLiteral("Command1"));
    Place(Command1, {1560, 1980, 1035, 375});
    Command2 = Named(new QPushButton(QStringLiteral("关闭(&C)"), this), QStringLiteral("Command2"));
    Place(Command2, {2700, 1980, 1035, 375});
    for (QPushButton* button : {Command1, Command2}) {
        button->setAutoDefault(false);  // Enter belongs to the two boxes' own rules
        button->setDefault(false);
    }
    connect(Command1, &QPushButton::clicked, this, &Frm_Login::LogIn);
    connect(Command2, &QPushButton::clicked, this, &QDialog::close);

    Label3 = Named(new QLabel(QStringLiteral("点这里获得帐号"), this), QStringLiteral("Label3"));
    QFont link = Desktop::SongTi(9);
    link.setUnderline(true);
    Label3->setFont(link);
    // 195 twips hold 宋体 9 pt with its underline; the CJK fonts standing in for it here are taller, and
    // the label grows just enough for the underline not to be cut off.
    Place(Label3, {60, 2100, 1275, std::max(195, Desktop::Twips(QFontMetrics(link).height()))});
    SetTextColour(Label3, kLinkBlue);
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->setMouseTracking(true);
    Label3->installEventFilter(this);
    connect(new Controls::ClickWatcher(Label3), &Controls::ClickWatcher::Clicked, this,
            &Frm_Login::AccountLinkClicked);

    for (QLineEdit* entry : {Text1, Text2})
        entry->installEventFilter(this);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

Frm_Login::~Frm_Login() = default;

void Frm_Login::LogIn() {
    if (loggingIn_)
        return;
    const Service::ServiceEndpoint& endpoint =
        endpoints_[static_cast<std::size_t>(std::max(0, Combo1->currentIndex()))];
    session_.SetServiceBaseUrl(endpoint.baseUrl);
    const std::u16string user = Desktop::FromQString(Text1->text());
    const std::u16string password = Desktop::FromQString(Text2->text());

    loggingIn_ = true;
    Service::LoginAnswer answer = Service::LoginAnswer::Refused;
    try {
        const std::u16string base = endpoint.baseUrl;
        answer = Desktop::RunBlocking([&] { return Service::ServerLogin(base, user, password); });
    } catch (const std::exception&) {
        // No connection, a time-out, an answer that could not be read or held, or no thread to wait
        // on: the exchange failed. Said so (the reason is left out: it may name the request), and the
        // dialog stays as it is for another try or the other server.
        loggingIn_ = false;
        Desktop::Notify(this, QStringLiteral("错误提示"),
                        QStringLiteral("无法连接服务器“%1”，或服务器没有应答。\n请检查网络后重试，或选择另一台服务器。")
                            .arg(Desktop::ToQString(endpoint.serverName)),
                        Desktop::MessageIcon::Critical);
        return;
    }
    loggingIn_ = false;
    if (answer != Service::LoginAnswer::Accepted) {
        Desktop::Notify(this, QStringLiteral("操作提示"),
                        Desktop::ToQString(Service::LoginRefusalMessage(answer)),
                        answer == Service::LoginAnswer::IpRestricted ? Desktop::MessageIcon::Critical
                                                                     : Desktop::MessageIcon::Information);
        return;
    }

    session_.SetCredentials(user, password);
    emit LoggedIn(Text1->text(), Desktop::ToQString(endpoint.serverName));
}

QString Frm_Login::UserName() const {
    return Text1->text();
}

bool Frm_Login::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == Text1 || watched == Text2)) {
        auto* entry = static_cast<QLineEdit*>(watched);
        // Put off until the event loop runs again: when a click gives the focus, the mouse press
        // that follows places the cursor and would undo a selection made now.
        QTimer::singleShot(0, entry, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::KeyPress && (watched == Text1 || watched == Text2)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == Text1 && !Text1->text().isEmpty()) {
                Text2->setFocus();
            } else if (watched == Text2 && !Text2->text().isEmpty()) {
                LogIn();
            }
            // Enter stops here even when the box is empty, so it does not go on to the dialog's
            // own key handling.
            return true;
        }
    } else if (watched == Label3) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
            SetTextColour(Label3, kLinkRed);
            // Taken here: passed on, the move would reach the dialog, which turns the link blue again.
            return event->type() == QEvent::MouseMove;
        }
    } else if (watched == Frame1 && event->type() == QEvent::MouseMove) {
        // The frame ends at 1875 twips and the link begins at 2100, so a move over the frame means
        // the pointer is off the link.
        SetTextColour(Label3, kLinkBlue);
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_Login::keyPressEvent(QKeyEvent* event) {
    // QDialog answers Escape with reject(), which would close the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();  // only the close button and the close box close the dialog
        return;
    }
    QDialog::keyPressEvent(event);
}

// Receives moves over the dialog's bare area beside the link; the link's own moves are stopped in
// eventFilter and do not arrive here.
void Frm_Login::mouseMoveEvent(QMouseEvent* event) {
    SetTextColour(Label3, kLinkBlue);
    QDialog::mouseMoveEvent(event);
}

}  // namespace Login
