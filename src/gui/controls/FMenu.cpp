#include "controls/FMenu.h"

#include "controls/MenuStrip.h"
#include "desktop/Twips.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace Controls {

using Desktop::Px;

const QColor FMenu::kBackground(219, 216, 209);
const QColor FMenu::kFrame(102, 102, 102);

FMenu::FMenu()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), canvas_(kBackground) {
    setObjectName(QStringLiteral("FMenu"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(1, 1);
    canvas_.Clear();
    auto* model = new MenuStrip(this, 0, nullptr);
    model->hide();
    strips_.push_back(model);
}

MenuStrip* FMenu::Strip(int index) const {
    if (index < 0 || index >= StripCount())
        return nullptr;
    return strips_[static_cast<std::size_t>(index)];
}

MenuStrip* FMenu::NewStrip() {
    auto* strip = new MenuStrip(this, StripCount(), strips_.front());
    strip->show();
    strips_.push_back(strip);
    return strip;
}

QImage& FMenu::Canvas(int widthPx, int heightPx) {
    return canvas_.AtLeast(QSize(std::max(widthPx, width()), std::max(heightPx, height())));
}

void FMenu::Paint(const QRect& area, const std::function<void(QPainter&)>& draw) {
    {
        QPainter painter(&Canvas(area.right() + 1, area.bottom() + 1));
        draw(painter);
    }
    update(area);
}

void FMenu::DrawInGutter(int itemTop, const QPixmap& picture) {
    const QRect square(Px(60), Px(itemTop + 60), Px(240), Px(240));
    Paint(square, [&](QPainter& painter) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(square, picture);
    });
}

void FMenu::ClearGutter(int itemTop) {
    // The square from (60, top + 60) to (300, top + 300), both corners in.
    const QRect square(QPoint(Px(60), Px(itemTop + 60)), QPoint(Px(300), Px(itemTop + 300)));
    Paint(square, [&](QPainter& painter) { painter.fillRect(square, kBackground); });
}

void FMenu::DrawFrame() {
    const QRect frame(QPoint(0, 0),
                      QPoint(Px(Desktop::Twips(width()) - 10), Px(Desktop::Twips(height()) - 10)));
    Paint(frame, [&](QPainter& painter) {
        painter.setPen(kFrame);
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
    });
}

void FMenu::EraseFrameEdges() {
    const int right = Px(Desktop::Twips(width()) - 10);
    const int bottom = Px(Desktop::Twips(height()) - 10);
    Paint(QRect(0, 0, width() + 1, height() + 1), [&](QPainter& painter) {
        painter.setPen(kBackground);
        painter.drawLine(right, 0, right, height());
        painter.drawLine(0, bottom, width(), bottom);
    });
}

const QPixmap& FMenu::CheckMark() {
    static const QPixmap tick = [] {
        // Opaque, on the surface's own colour, so that it covers a picture drawn in the square before.
        QPixmap picture(16, 16);
        picture.fill(kBackground);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        return picture;
    }();
    return tick;
}

QImage FMenu::Shown() const {
    return canvas_.Shown(*this);
}

void FMenu::paintEvent(QPaintEvent* event) {
    canvas_.Paint(*this, *event);
}

void FMenu::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        emit Activated();
    QWidget::changeEvent(event);
}

}  // namespace Controls
