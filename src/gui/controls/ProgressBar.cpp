#include "controls/ProgressBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Controls {

int ProgressBar::Even(double x) {
    return static_cast<int>(std::nearbyint(x));
}

int ProgressBar::Stored(const QColor& colour) {
    return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {
    for (QColor* c : palette_.All())
        *c = Qt::black;
}

void ProgressBar::SetValue(int value) {
    value_ = std::max(std::min(value, max_), min_);
    update();
}

void ProgressBar::SetMax(int max) {
    if (max < 1)
        max = 1;
    if (max <= min_)
        max = min_ + 1;
    max_ = max;
    if (value_ > max_)
        SetValue(max_);
    update();
}

void ProgressBar::SetMin(int min) {
    if (min >= max_)
        min = max_ - 1;
    if (min < 0)
        min = 0;
    min_ = min;
    if (value_ < min_)
        SetValue(min_);
    update();
}

void ProgressBar::SetRoundedValue(int rounded) {
    rounded_ = rounded;
    update();
}
void ProgressBar::SetTheme(int theme) {
    theme_ = theme;
    update();
}
void ProgressBar::SetTextStyle(int style) {
    textStyle_ = style;
    update();
}
void ProgressBar::SetOrientations(int orientations) {
    orientations_ = orientations;
    update();
}
void ProgressBar::SetTextAlignment(int alignment) {
    textAlignment_ = alignment;
    update();
}
void ProgressBar::SetText(const QString& text) {
    text_ = text;
    update();
}
void ProgressBar::SetTextEffectColor(const QColor& colour) {
    textEffectColor_ = colour;
    update();
}
void ProgressBar::SetTextEffect(int effect) {
    textEffect_ = effect;
    update();
}
void ProgressBar::SetTextForeColor(const QColor& colour) {
    textForeColor_ = colour;
    update();
}
void ProgressBar::SetTextFont(const QFont& textFont) {
    setFont(textFont);
    update();
}
void ProgressBar::SetCustomColour1(const QColor& colour) {
    custom1_ = colour;
    update();
}
void ProgressBar::SetCustomColour2(const QColor& colour) {
    custom2_ = colour;
    update();
}

QString ProgressBar::Caption() const {
    switch (textStyle_) {
        case 1:
            return QString::number(value_);
        case 2: {
            char digits[40];
            std::snprintf(digits, sizeof digits, "%.15g", 100.0 * value_ / max_);
            return QString::fromLatin1(digits) + QLatin1Char('%');
        }
        case 3:
            return text_;
        default:
            return QString();
    }
}

void ProgressBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter);
}

void ProgressBar::Paint(QPainter& painter) {
    const int w = width();
    const int h = height();
    const int r = rounded_;
    // 1. The bar is a rounded rectangle; the corners outside it show the window behind.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, w, h), r / 2.0, r / 2.0);
    painter.setClipPath(shape);
    // 2. The filled extent: Min plays no part.
    const double p = 100.0 * value_ / max_;
    const int e = Even((orientations_ == 2 ? h : w) * p / 100.0);
    // 3, 4. The palette, grey when disabled.
    ThemePalette(theme_, custom1_, custom2_, palette_);
    Palette colours = palette_;
    QColor fore = textForeColor_;
    QColor effect = textEffectColor_;
    if (!isEnabled()) {
        for (QColor* c : colours.All())
            *c = Grey(*c);
        fore = Grey(fore);
        effect = Grey(effect);
    }
    // 6. Two-colour gradients over rectangles given by their corners.
    const auto gradient = [&painter](int left, int top, int right, int bottom, const QColor& start,
                                     const QColor& end, bool downward) {
        if (right <= left || bottom <= top)
            return;
        QLinearGradient fill(downward ? QPointF(0, top) : QPointF(left, 0),
                             downward ? QPointF(0, bottom) : QPointF(right, 0));
        fill.setColorAt(0, start);
        fill.setColorAt(1, end);
        painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), fill);
    };
    if (orientations_ == 1) {
        const int half = Even(h / 2.0);
        gradient(0, 0, w, half, colours.backUpperStart, colours.backUpperEnd, true);
        gradient(0, half, w, h, colours.backLowerStart, colours.backLowerEnd, true);
        if (value_ > 0) {
            gradient(0, 0, e, half, colours.fillUpperStart, colours.fillUpperEnd, true);
            gradient(0, half, e, h, colours.fillLowerStart, colours.fillLowerEnd, true);
        }
    } else if (orientations_ == 2) {
        const int half = Even(w / 2.0);
        gradient(0, 0, half, h, colours.backUpperStart, colours.backUpperEnd, false);
        gradient(half, 0, w, h, colours.backLowerStart, colours.backLowerEnd, false);
        if (value_ > 0) {
            gradient(0, 0, half, e, colours.fillUpperStart, colours.fillUpperEnd, false);
            gradient(half, 0, w, e, colours.fillLowerStart, colours.fillLowerEnd, false);
        }
    }
    // 7. The outline.
    painter.setClipping(false);
    painter.setPen(colours.frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(0, 0, w - 1, h - 1), r / 2.0, r / 2.0);
    PaintCaption(painter, fore, effect);
}

void ProgressBar::PaintCaption(QPainter& painter, const QColor& fore, const QColor& effect) const {
    const int w = width();
    const int h = height();
    // 8. The caption at its place, its effect's copies first.
    const QString caption = Caption();
    if (caption.isEmpty() || textEffect_ < 1 || textEffect_ > 5)
        return;
    const QFontMetrics metrics(font());
    const double tw = metrics.horizontalAdvance(caption);
    const double th = metrics.height();
    const int column = (textAlignment_ - 1) / 3;  // 0 left, 1 centre, 2 right
    const int row = (textAlignment_ - 1) % 3;     // 0 top, 1 middle, 2 bottom
    int x = 0;
    int y = 0;
    if (textAlignment_ >= 1 && textAlignment_ <= 9) {
        x = column == 0 ? 1 : column == 1 ? Even(w / 2.0 - tw / 2 - 1) : Even(w - tw - 3);
        y = row == 0 ? 0 : row == 1 ? Even(h / 2.0 - th / 2 - 1) : Even(h - th - 1);
    }
    const auto draw = [&](int at, int down, const QColor& colour) {
        painter.setPen(colour);
        painter.drawText(QPoint(at, down + metrics.ascent()), caption);
    };
    const QColor grey(128, 128, 128);
    switch (textEffect_) {
        case 2:
            draw(x - 1, y - 1, effect);
            draw(x + 1, y + 1, grey);
            break;
        case 3:
            draw(x + 1, y + 1, effect);
            draw(x - 1, y, grey);
            break;
        case 4:
            draw(x + 1, y, effect);
            draw(x - 1, y, effect);
            draw(x, y - 1, effect);
            draw(x, y + 1, effect);
            break;
        case 5:
            draw(x + 1, y + 1, effect);
            break;
        default:
            break;
    }
    draw(x, y, fore);
}

}  // namespace Controls
