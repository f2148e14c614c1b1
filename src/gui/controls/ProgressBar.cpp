#include "controls/ProgressBar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Controls {

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {}

void ProgressBar::SetMax(int max) {
    max_ = std::max(1, max);
    value_ = std::min(value_, max_);
    update();
}

void ProgressBar::SetValue(int value) {
    value_ = std::clamp(value, 0, max_);
    update();
}

void ProgressBar::SetText(const QString& text) {
    text_ = text;
    update();
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, 4, 4);
    painter.fillPath(outline, QColor(0xF3, 0xF5, 0xF8));
    const double share = static_cast<double>(value_) / max_;
    if (share > 0) {
        painter.save();
        painter.setClipPath(outline);
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, QColor(0x8C, 0xC6, 0xF5));
        fill.setColorAt(1, QColor(0x2B, 0x7B, 0xD0));
        painter.fillRect(QRectF(0, 0, width() * share, height()), fill);
        painter.restore();
    }
    painter.setPen(QColor(0x7A, 0x8C, 0xA3));
    painter.drawPath(outline);
    // The caption with a white shadow, so that it reads on the fill and beside it.
    painter.setPen(Qt::white);
    painter.drawText(rect().translated(1, 1), Qt::AlignCenter, text_);
    painter.setPen(QColor(0x1D, 0x2B, 0x3A));
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

}  // namespace Controls
