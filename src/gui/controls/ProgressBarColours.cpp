/*
 * Supplies the nine colours a bar is drawn with, greys a colour, and blends four corner colours
 * over a rectangle of an image. ThemePalette copies a fixed table row for themes 1 to 9 and
 * derives theme 10 from two custom colours. Grey and the gradient work on the colours passed to
 * them, whatever the theme. Channels that are computed are capped at 255, so that the QColor stays
 * valid.
 */
#include "controls/ProgressBar.h"

#include <QImage>

#include <algorithm>
#include <cmath>

// The progress bar's colours: the ten themes, the greys of a disabled bar, the four-colour gradient.

namespace Controls {

namespace {

// Caps the channels at the top only, so n must not be negative enough to take one below 0. With n
// = 180, (100, 0, 200) becomes (255, 180, 255).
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

}  // namespace

// Returns false for a number outside 1 to 10 and then leaves the palette as it was.
bool ProgressBar::ThemePalette(int theme, const QColor& custom1, const QColor& custom2, Palette& palette) {
    if (theme >= 1 && theme <= 9) {
        const auto& t = kThemes[theme - 1].colours;
        // All() must list its targets in the order of the table rows; another order would swap
        // colours silently.
        const std::array<QColor*, 9> targets = palette.All();
        for (std::size_t i = 0; i < targets.size(); ++i)
            *targets[i] = QColor(t[i][0], t[i][1], t[i][2]);
        return true;
    }
    if (theme == 10) {
        // The background comes from custom2, fill and frame from custom1. A fill of (10, 100, 200)
        // gives (190, 255, 255), (60, 150, 250), itself and (90, 180, 255).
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

// The lower bytes are not cut off before rounding, so they can push a higher one up. (200, 100,
// 50) gives green 100.78, taken as 101, and blue 50.39, taken as 50, hence grey 117. White gives
// 256 for both and a mean of 255.67, which is why the result is capped.
QColor ProgressBar::Grey(const QColor& colour) {
    const double c = Stored(colour);
    const int green = Even(std::fmod(c, 65536.0) / 256.0);  // plus one when the red byte is past a half
    const int blue = Even(c / 65536.0);
    const int k = std::min(255, Even((colour.red() + green + blue) / 3.0));
    return QColor(k, k, k);
}

// Blends down the left and right edges first, then across each row between the two results.
// Dividing by the full height and width leaves the far colours just short of being reached: 0 to
// 100 over 4 rows gives 0, 25, 50, 75.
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
            // Clipping per pixel keeps the blend anchored to the whole rectangle: with left = -2
            // the first visible column has the colour of x = 2.
            if (px >= 0 && py >= 0 && px < image.width() && py < image.height())
                image.setPixelColor(px, py, ramp(rowLeft, rowRight, width, x));
        }
    }
}

}  // namespace Controls
