#include "controls/MenuStrip.h"

#include "desktop/Twips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace Controls {

using Desktop::Px;

const QColor MenuStrip::kBackground(249, 248, 247);
const QColor MenuStrip::kHoverFill(182, 189, 210);
const QColor MenuStrip::kHoverOutline(82, 24, 106);

MenuStrip::MenuStrip(QWidget* surface, int index, const MenuStrip* model)
    : QWidget(surface), index_(index), canvas_(kBackground) {
    setObjectName(QStringLiteral("PP_%1").arg(index));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (model) {
        resize(model->size());
        setFont(model->font());
        textColour_ = model->textColour_;
    } else {
        resize(Px(2000), Px(kHeightTwips));
    }
    Clear();
}

int MenuStrip::CaptionLeftTwips() const {
    const QWidget* surface = parentWidget();
    const QFontMetrics metrics(surface ? surface->font() : font());
    return (kHeightTwips - Desktop::Twips(metrics.height())) / 2;
}

int MenuStrip::CaptionTopTwips() const {
    // The design's 9-point font, one line 180 twips high, rests 100 twips down: centred, and 10 twips
    // lower. A taller font (the CJK fonts that stand in for it) is centred the same way, not pushed down.
    return CaptionLeftTwips() + 10;
}

QImage& MenuStrip::Canvas(int widthPx, int heightPx) {
    return canvas_.AtLeast(QSize(std::max(widthPx, width()), std::max(heightPx, height())));
}

void MenuStrip::Clear() {
    Canvas(0, 0);
    canvas_.Clear();
    update();
}

void MenuStrip::DrawCaption(const QColor& colour, int leftTwips, int topTwips) {
    const QFontMetrics metrics(font());
    const int x = Px(leftTwips);
    const int y = Px(topTwips);
    QPainter painter(&Canvas(x + metrics.horizontalAdvance(caption_) + 1, y + metrics.height()));
    painter.setFont(font());
    painter.setPen(colour);
    painter.drawText(QPoint(x, y + metrics.ascent()), caption_);
    update();
}

void MenuStrip::Redraw() {
    Clear();
    DrawCaption(textColour_, CaptionLeftTwips(), CaptionTopTwips());
}

void MenuStrip::DrawDisabled() {
    Clear();
    const int left = CaptionLeftTwips();
    DrawCaption(Qt::white, left + 10, CaptionTopTwips() + 20);
    textColour_ = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    DrawCaption(textColour_, left, CaptionTopTwips());
}

QImage MenuStrip::Shown() const {
    return canvas_.Shown(*this);
}

void MenuStrip::Highlight() {
    // The rectangle from (20, 20) to (width - 30, height - 30), filled and outlined.
    const QRect box(QPoint(Px(20), Px(20)),
                    QPoint(Px(Desktop::Twips(width()) - 30), Px(Desktop::Twips(height()) - 30)));
    {
        QPainter painter(&Canvas(box.right() + 1, box.bottom() + 1));
        painter.fillRect(box, kHoverFill);
        painter.setPen(kHoverOutline);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    DrawCaption(textColour_, CaptionLeftTwips(), CaptionTopTwips());
}

void MenuStrip::LeaveHighlight() {
    Clear();
    // The caption comes back 20 twips right of and below where it rests; the next redraw puts it back.
    DrawCaption(textColour_, CaptionLeftTwips() + 20, CaptionTopTwips() + 20);
}

void MenuStrip::paintEvent(QPaintEvent* event) {
    canvas_.Paint(*this, *event);
}

void MenuStrip::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    const bool inside = at.x() >= 0 && at.x() <= width() && at.y() >= 0 && at.y() <= height();
    if (inside) {
        Highlight();
        // Held so that the move that leaves the strip still comes here and takes the highlight away.
        if (QWidget::mouseGrabber() != this)
            grabMouse();
    } else {
        LeaveHighlight();
        if (QWidget::mouseGrabber() == this)
            releaseMouse();
    }
}

void MenuStrip::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void MenuStrip::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click)
        emit Chosen(index_);
}

void MenuStrip::hideEvent(QHideEvent* event) {
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    pressed_ = false;
    QWidget::hideEvent(event);
}

}  // namespace Controls
