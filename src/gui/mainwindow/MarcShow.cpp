#include "mainwindow/MarcShow.h"

#include "controls/ClickWatcher.h"
#include "desktop/Controls.h"
#include "desktop/Look.h"
#include "desktop/Placement.h"
#include "desktop/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>

namespace MainWindow {

namespace {

// The title band: a blue gradient, the program's icon and name, and a close mark at the right end.
QPixmap TitleBand(int width, int height) {
    QPixmap band(width, height);
    QPainter painter(&band);
    QLinearGradient fill(0, 0, 0, height);
    fill.setColorAt(0, QColor(0x4A, 0x86, 0xD8));
    fill.setColorAt(1, QColor(0x2B, 0x5C, 0xA8));
    painter.fillRect(band.rect(), fill);
    painter.setRenderHint(QPainter::Antialiasing);
    const int icon = height - 8;
    painter.drawPixmap(4, 4, Desktop::ProgramIcon().pixmap(icon, icon));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(icon + 10, 0, width, height), Qt::AlignVCenter, QStringLiteral("MARC 记录"));
    // The close mark lies where the close area (Label1) is.
    const QRect mark(Desktop::Px(5820) + 6, Desktop::Px(60) + 6, Desktop::Px(315) - 12,
                     Desktop::Px(315) - 12);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(mark.topLeft(), mark.bottomRight());
    painter.drawLine(mark.topRight(), mark.bottomLeft());
    return band;
}

}  // namespace

MarcShow::MarcShow(QWidget* owner, const QString& text, double leftTwips, double topTwips)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("MarcShow"));
    setAttribute(Qt::WA_DeleteOnClose);
    Desktop::SetBackground(this, Qt::white);
    setFixedSize(Desktop::Px(kWidthTwips), Desktop::Px(kHeightTwips));
    // Where the pointer puts it; moved just enough to stand wholly on the screen, since the place is
    // counted upwards from the pointer and would leave a viewer near the screen's top half unseen.
    QRect place(Desktop::Px(leftTwips), Desktop::Px(topTwips), width(), height());
    const QScreen* screen = QGuiApplication::screenAt(place.center());
    if (!screen && owner)
        screen = owner->screen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        place.moveLeft(std::max(room.left(), std::min(place.left(), room.right() + 1 - place.width())));
        place.moveTop(std::max(room.top(), std::min(place.top(), room.bottom() + 1 - place.height())));
    }
    move(place.topLeft());

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1_1"));
    Desktop::Place(Image1, {0, 0, 6750, 375});
    Image1->setPixmap(TitleBand(Image1->width(), Image1->height()));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Desktop::Place(Label1, {5820, 60, 315, 315});
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setToolTip(QStringLiteral("关闭"));
    connect(new Controls::ClickWatcher(Label1), &Controls::ClickWatcher::Clicked, this, &QWidget::close);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Desktop::Place(Text1, {0, 360, 6135, 5595});
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setFont(Desktop::SongTi(10.5));
    // Blue text on the system's window colour, which for a text view is its base colour (white).
    QPalette colours = Text1->palette();
    colours.setColor(QPalette::Text, QColor(0, 0, 255));
    colours.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    Text1->setPalette(colours);
    // The display text's lines end in CR LF; the viewer shows them as lines.
    Text1->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Text1->installEventFilter(this);  // F2 and Ctrl+E, wherever the viewer's focus is
}

bool MarcShow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        if (IsEditKey(*static_cast<QKeyEvent*>(event))) {
            emit EditRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MarcShow::keyPressEvent(QKeyEvent* event) {
    if (IsEditKey(*event)) {
        emit EditRequested();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();  // as a click elsewhere closes it
        return;
    }
    QWidget::keyPressEvent(event);
}

bool IsEditKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_F2 || (key.key() == Qt::Key_E && key.modifiers() == Qt::ControlModifier);
}

QString MarcShow::Text() const {
    return Text1->toPlainText();
}

void MarcShow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) {
        close();  // losing activation unloads the viewer
    }
}

}  // namespace MainWindow
