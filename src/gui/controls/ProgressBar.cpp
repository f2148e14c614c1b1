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

namespace {

// To the nearest integer, halves to even.
int Even(double x) {
    return static_cast<int>(std::nearbyint(x));
}

QColor Lighten(const QColor& c, int n) {
    return QColor(std::min(255, c.red() + n), std::min(255, c.green() + n), std::min(255, c.blue() + n));
}

struct ThemeColours {
    int colours[9][3];
};

// Back upper start, end; back lower start, end; fill upper start, end; fill lower start, end; frame.
constexpr ThemeColours kThemes[9] = {
    {{{248, 246, 242},
      {233, 227, 211},
      {226, 215, 182},
      {239, 233, 215},
      {251, 244, 223},
      {239, 213, 133},
      {203, 166, 57},
      {237, 224, 187},
      {204, 168, 62}}},
    {{{247, 248, 242},
      {231, 233, 211},
      {222, 226, 182},
      {237, 239, 215},
      {249, 251, 223},
      {230, 239, 133},
      {190, 203, 57},
      {233, 237, 187},
      {192, 204, 62}}},
    {{{242, 248, 243},
      {211, 233, 213},
      {182, 226, 186},
      {215, 239, 217},
      {223, 251, 225},
      {133, 239, 142},
      {57, 203, 70},
      {187, 237, 191},
      {62, 204, 74}}},
    {{{242, 248, 247},
      {211, 233, 231},
      {182, 226, 222},
      {215, 239, 237},
      {223, 251, 249},
      {133, 239, 230},
      {57, 203, 190},
      {187, 237, 233},
      {62, 204, 192}}},
    {{{243, 242, 248},
      {213, 211, 233},
      {186, 182, 226},
      {217, 215, 239},
      {225, 223, 251},
      {142, 133, 239},
      {70, 57, 203},
      {191, 187, 237},
      {74, 62, 204}}},
    {{{248, 242, 247},
      {233, 211, 231},
      {226, 182, 222},
      {239, 215, 237},
      {251, 223, 249},
      {239, 133, 230},
      {203, 57, 190},
      {237, 187, 233},
      {204, 62, 192}}},
    {{{248, 242, 242},
      {233, 211, 211},
      {226, 182, 182},
      {239, 215, 215},
      {251, 223, 223},
      {239, 133, 133},
      {203, 57, 57},
      {237, 187, 187},
      {204, 62, 62}}},
    {{{250, 253, 254},
      {228, 243, 252},
      {199, 230, 249},
      {237, 247, 253},
      {225, 247, 255},
      {67, 208, 255},
      {63, 112, 233},
      {63, 226, 246},
      {23, 139, 211}}},
    {{{231, 243, 232},
      {225, 219, 225},
      {179, 189, 179},
      {226, 238, 226},
      {223, 251, 223},
      {108, 255, 108},
      {26, 228, 26},
      {217, 244, 217},
      {188, 184, 188}}},
};

// Colours are stored as 24-bit numbers, red in the low byte.
int Stored(const QColor& c) {
    return c.red() | c.green() << 8 | c.blue() << 16;
}
QColor FromStored(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

}  // namespace

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {
    for (QColor* c : {&palette_.backUpperStart, &palette_.backUpperEnd, &palette_.backLowerStart,
                      &palette_.backLowerEnd, &palette_.fillUpperStart, &palette_.fillUpperEnd,
                      &palette_.fillLowerStart, &palette_.fillLowerEnd, &palette_.frame})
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

bool ProgressBar::ThemePalette(int theme, const QColor& custom1, const QColor& custom2, Palette& palette) {
    if (theme >= 1 && theme <= 9) {
        const auto& t = kThemes[theme - 1].colours;
        QColor* targets[9] = {&palette.backUpperStart, &palette.backUpperEnd,   &palette.backLowerStart,
                              &palette.backLowerEnd,   &palette.fillUpperStart, &palette.fillUpperEnd,
                              &palette.fillLowerStart, &palette.fillLowerEnd,   &palette.frame};
        for (int i = 0; i < 9; ++i)
            *targets[i] = QColor(t[i][0], t[i][1], t[i][2]);
        return true;
    }
    if (theme == 10) {
        const QColor b = custom2;
        const QColor f = custom1;
        palette = {Lighten(b, 180),
                   Lighten(b, 50),
                   b,
                   Lighten(b, 80),
                   Lighten(f, 180),
                   Lighten(f, 50),
                   f,
                   Lighten(f, 80),
                   f};
        return true;
    }
    return false;
}

QColor ProgressBar::Grey(const QColor& colour) {
    const double c = Stored(colour);
    const int green = Even(std::fmod(c, 65536.0) / 256.0);  // plus one when the red byte is past a half
    const int blue = Even(c / 65536.0);
    const int k = std::min(255, Even((colour.red() + green + blue) / 3.0));
    return QColor(k, k, k);
}

void ProgressBar::DrawGradientFourColour(QImage& image, int left, int top, int width, int height,
                                         const QColor& topLeft, const QColor& topRight,
                                         const QColor& bottomLeft, const QColor& bottomRight) {
    // Entry i of a ramp from a to b over n steps, per byte: a + i × s, s in single precision.
    const auto ramp = [](const QColor& a, const QColor& b, int n, int i) {
        const auto one = [n, i](int from, int to) {
            const float step =
                (to == from || n == 0) ? 0.0F : static_cast<float>(to - from) / static_cast<float>(n);
            return std::clamp(Even(from + static_cast<double>(static_cast<float>(i) * step)), 0, 255);
        };
        return QColor(one(a.red(), b.red()), one(a.green(), b.green()), one(a.blue(), b.blue()));
    };
    for (int i = 0; i < height; ++i) {
        const QColor rowLeft = ramp(topLeft, bottomLeft, height, i);
        const QColor rowRight = ramp(topRight, bottomRight, height, i);
        for (int x = 0; x < width; ++x) {
            const int px = left + x;
            const int py = top + i;
            if (px >= 0 && py >= 0 && px < image.width() && py < image.height())
                image.setPixelColor(px, py, ramp(rowLeft, rowRight, width, x));
        }
    }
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
    const int w = width();
    const int h = height();
    const int r = rounded_;
    QPainter painter(this);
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
        for (QColor* c : {&colours.backUpperStart, &colours.backUpperEnd, &colours.backLowerStart,
                          &colours.backLowerEnd, &colours.fillUpperStart, &colours.fillUpperEnd,
                          &colours.fillLowerStart, &colours.fillLowerEnd, &colours.frame})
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

void ProgressBar::Initialise(const QFont& ambient) {
    SetMax(100);
    SetMin(0);
    SetValue(50);
    SetRoundedValue(5);
    setEnabled(true);
    SetTheme(1);
    SetTextForeColor(QColor(0, 0, 0));
    SetText(QStringLiteral("Vesk ProgressBar"));
    SetTextAlignment(5);
    SetTextEffect(5);
    SetTextEffectColor(QColor(255, 255, 255));
    SetTextStyle(3);
    SetOrientations(1);
    SetTextFont(ambient);
}

void ProgressBar::Read(const QVariantMap& stored, const QString& name, const QFont& ambient) {
    const auto number = [&stored](const char* key, int fallback) {
        bool ok = true;
        const int value =
            stored.contains(QLatin1String(key)) ? stored.value(QLatin1String(key)).toInt(&ok) : fallback;
        return ok ? value : fallback;
    };
    SetMax(number("Max", 100));
    SetMin(number("Min", 0));
    SetValue(number("Value", 50));
    SetRoundedValue(number("RoundedValue", 5));
    setEnabled(stored.value(QStringLiteral("Enabled"), true).toBool());
    SetTheme(number("Theme", 1));
    SetTextStyle(number("TextStyle", 1));
    SetOrientations(number("Orientations", 1));
    SetText(stored.value(QStringLiteral("Text"), name).toString());
    SetTextEffectColor(FromStored(number("TextEffectColor", Stored(QColor(200, 200, 200)))));
    SetTextEffect(number("TextEffect", 1));
    SetTextAlignment(number("TextAlignment", 5));
    SetTextFont(stored.contains(QStringLiteral("TextFont"))
                    ? stored.value(QStringLiteral("TextFont")).value<QFont>()
                    : ambient);
    SetTextForeColor(FromStored(number("TextForeColor", 0)));
    SetCustomColour2(FromStored(number("PBSCustomeColor2", 0)));
    SetCustomColour1(FromStored(number("PBSCustomeColor1", 0)));
}

QVariantMap ProgressBar::Write(const QFont& ambient) const {
    QVariantMap stored;
    const auto put = [&stored](const char* key, const QVariant& value, const QVariant& fallback) {
        if (value != fallback)
            stored.insert(QLatin1String(key), value);
    };
    put("Orientations", orientations_, 1);
    put("Max", max_, 100);
    put("Min", min_, 0);
    put("Value", value_, 50);
    put("RoundedValue", rounded_, 5);
    put("Enabled", isEnabled(), true);
    put("Theme", theme_, 1);
    put("TextStyle", textStyle_, 1);
    if (font() != ambient)
        stored.insert(QStringLiteral("TextFont"), font());
    put("TextForeColor", Stored(textForeColor_), 0);
    put("TextAlignment", textAlignment_, 5);
    put("Text", text_, QString());
    put("TextEffectColor", Stored(textEffectColor_), Stored(QColor(200, 200, 200)));
    put("TextEffect", textEffect_, 1);
    put("PBSCustomeColor2", Stored(custom2_), 0);
    put("PBSCustomeColor1", Stored(custom1_), 0);
    return stored;
}

QVariantMap ProgressBar::Bar1Settings() {
    QFont song;
    song.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("NSimSun"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    song.setPointSizeF(9);
    return {{QStringLiteral("Theme"), 8},
            {QStringLiteral("TextStyle"), 3},
            {QStringLiteral("TextFont"), song},
            {QStringLiteral("Text"), QStringLiteral("Bar1")},
            {QStringLiteral("TextEffectColor"), Stored(QColor(255, 255, 255))},
            {QStringLiteral("TextEffect"), 5}};
}

}  // namespace Controls
