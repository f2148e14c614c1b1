// The progress bar drawn into an image: the pixels that prove its rules, its ranges, its themes, its
// greys, its caption and its stored properties.
#include "controls/ProgressBar.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using Controls::ProgressBar;

// A bar of the given size, sky blue, without caption.
std::unique_ptr<ProgressBar> Bar(int width = 200, int height = 20) {
    // Shared starting point for the pixel tests. Style 0 keeps caption ink out of the sampled
    // rows; a test about captions has to switch another style on itself.
    auto bar = std::make_unique<ProgressBar>();
    bar->resize(width, height);
    bar->SetTheme(8);
    bar->SetTextStyle(0);
    bar->SetRoundedValue(5);
    return bar;
}

// Renders the widget from its current properties without needing it on screen. The image is a
// snapshot, so a test has to call this again after each setter before it looks at pixels.
QImage Drawn(ProgressBar& bar) {
    return bar.grab().toImage();
}

// Compares channel by channel, so a tolerance of 8 allows 8 in red, green and blue at once. Alpha
// is not looked at.
bool Close(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(ProgressBar, RangeRulesKeepMaxMinAndValueConsistent) {
    // One bar runs through all the steps, so each expectation depends on the range and value left
    // by the lines before it. Reordering them changes the results.
    ProgressBar bar;
    bar.SetMax(100);
    bar.SetValue(150);
    EXPECT_EQ(bar.Value(), 100);
    bar.SetMax(40);  // below the value: the value follows
    EXPECT_EQ(bar.Value(), 40);
    // With Min still 0 the smallest allowed Max is 1, so the range never becomes empty.
    bar.SetMax(0);
    EXPECT_EQ(bar.Max(), 1);
    bar.SetMax(100);
    // Sets up the next step: with Min at 20 the floor for Max is 20 + 1 = 21, and -5 ends there
    // instead of at 1.
    bar.SetMin(20);
    bar.SetMax(-5);  // Min + 1 when that is larger than 1
    EXPECT_EQ(bar.Max(), 21);
    bar.SetMax(100);
    // The same rule seen from the other side: Min must stay below Max, so 100 against a Max of 100
    // becomes 99. A negative Min becomes 0.
    bar.SetMin(100);
    EXPECT_EQ(bar.Min(), 99);
    bar.SetMin(-3);
    EXPECT_EQ(bar.Min(), 0);
    bar.SetMin(30);
    // 10 lies under the Min of 30 and is raised to it, just as 150 was cut to the Max above.
    bar.SetValue(10);
    EXPECT_EQ(bar.Value(), 30);
}

TEST(ProgressBar, FillCoversValueOverMaxOfTheWidthAndNothingAtZero) {
    auto bar = Bar();
    bar->SetMax(100);
    bar->SetValue(0);
    QImage image = Drawn(*bar);
    // Red tells the two areas apart: the pale background stays above 220 while the blue fill falls
    // under 200. Twelve samples from x = 4 to x = 180 show that no stretch is filled.
    for (int x = 4; x < 196; x += 16)
        EXPECT_GT(image.pixelColor(x, 5).red(), 220) << x;  // the background's white-blue everywhere
    bar->SetValue(50);
    image = Drawn(*bar);
    // 200 pixels * 50 / 100 puts the edge at 100. Sampling two pixels to either side leaves room
    // for a blended edge.
    EXPECT_LT(image.pixelColor(98, 5).red(), 200);  // the fill's blue up to 100 pixels
    EXPECT_GT(image.pixelColor(102, 5).red(), 220);
    // Min plays no part: 20 of 100 fills a fifth, though the range starts at 20.
    bar->SetMin(20);
    // The edge is expected at 200 * 20 / 100 = 40, hence samples at 38 and 42. Measured from Min,
    // (20 - 20) / 80 would give no fill at all and x = 38 would still be pale.
    bar->SetValue(20);
    image = Drawn(*bar);
    EXPECT_LT(image.pixelColor(38, 5).red(), 200);
    EXPECT_GT(image.pixelColor(42, 5).red(), 220);
    bar->SetValue(100);
    image = Drawn(*bar);
    EXPECT_LT(image.pixelColor(196, 5).red(), 200);  // the whole width
}

TEST(ProgressBar, OutlineGradientsAndTheHalfLineFollowTheTheme) {
    // An odd height makes the split between the two gradients a rounding matter, and 124 is the
    // middle column of 249, well away from the corners. The value 0 leaves the background
    // gradients uncovered.
    auto bar = Bar(249, 17);
    bar->SetValue(0);
    const QImage image = Drawn(*bar);
    // The outline is a flat colour and is compared exactly, on the first and last of the 17 rows.
    // The gradient rows below get a tolerance because their colours are interpolated.
    EXPECT_EQ(image.pixelColor(124, 0), QColor(23, 139, 211));  // the outline
    EXPECT_EQ(image.pixelColor(124, 16), QColor(23, 139, 211));
    EXPECT_TRUE(Close(image.pixelColor(124, 1), QColor(250, 253, 254), 8));  // back upper starts
    // 17 pixels: the halves meet at 8 (8.5 to the even 8), where the lower gradient starts.
    EXPECT_TRUE(Close(image.pixelColor(124, 8), QColor(199, 230, 249), 4))
        << image.pixelColor(124, 8).name().toStdString();
    // Row 7 is the last one of the upper gradient. Together with row 8 it fixes the split: a
    // boundary one row off would change one of these two colours.
    EXPECT_TRUE(Close(image.pixelColor(124, 7), QColor(228, 243, 252), 6))
        << image.pixelColor(124, 7).name().toStdString();
}

TEST(ProgressBar, DisabledDrawsItsColoursGrey) {
    auto bar = Bar(249, 17);
    bar->setEnabled(false);
    const QImage image = Drawn(*bar);
    EXPECT_EQ(image.pixelColor(124, 0), QColor(125, 125, 125));  // Grey of the outline (23, 139, 211)
    // Equal channels prove a grey of whatever shade, so it does not matter whether fill or
    // background covers this pixel.
    const QColor inside = image.pixelColor(124, 4);
    EXPECT_EQ(inside.red(), inside.green());
    EXPECT_EQ(inside.green(), inside.blue());
}

TEST(ProgressBar, GreysAndTheCustomTheme) {
    // The expected greys are the mean of the three channels, taken up to a whole number where it
    // is not one: 255 / 3 = 85 exactly, while (23 + 139 + 211) / 3 = 124.33 becomes 125.
    EXPECT_EQ(ProgressBar::Grey(QColor(0, 0, 255)), QColor(85, 85, 85));
    EXPECT_EQ(ProgressBar::Grey(QColor(255, 255, 255)), QColor(255, 255, 255));
    EXPECT_EQ(ProgressBar::Grey(QColor(23, 139, 211)), QColor(125, 125, 125));
    EXPECT_EQ(ProgressBar::Grey(QColor(0, 0, 0)), QColor(0, 0, 0));

    ProgressBar::Palette palette{};
    // Theme 10 derives its fill from the first colour passed. Adding 180, 50, 0 and 80 to each
    // channel, capped at 255, turns (0, 0, 255) into the four fill colours below; blue is already
    // full and stays 255.
    ASSERT_TRUE(ProgressBar::ThemePalette(10, QColor(0, 0, 255), QColor(0, 0, 0), palette));
    EXPECT_EQ(palette.fillUpperStart, QColor(180, 180, 255));
    EXPECT_EQ(palette.fillUpperEnd, QColor(50, 50, 255));
    EXPECT_EQ(palette.fillLowerStart, QColor(0, 0, 255));
    EXPECT_EQ(palette.fillLowerEnd, QColor(80, 80, 255));
    EXPECT_EQ(palette.frame, QColor(0, 0, 255));
    // The palette still holds the values of theme 10, which is what lets the next line show that a
    // refused theme leaves the output argument alone.
    EXPECT_FALSE(ProgressBar::ThemePalette(11, QColor(), QColor(), palette));
    EXPECT_EQ(palette.frame, QColor(0, 0, 255));  // an unknown theme changes nothing
}

TEST(ProgressBar, CaptionTextsEffectsAndPlaces) {
    auto bar = Bar(249, 17);
    // One third has no finite decimal form, so the percentage shows how many digits are kept: 15
    // significant ones. Style 1 then gives the plain value and style 3 the text that was set.
    bar->SetMax(3);
    bar->SetValue(1);
    bar->SetTextStyle(2);
    EXPECT_EQ(bar->Caption(), QStringLiteral("33.3333333333333%"));
    bar->SetTextStyle(1);
    EXPECT_EQ(bar->Caption(), QStringLiteral("1"));
    bar->SetTextStyle(3);
    bar->SetText(QStringLiteral("ISBN"));
    EXPECT_EQ(bar->Caption(), QStringLiteral("ISBN"));
    // Without fill the bar's inside is pale, so with black text any dark pixel found there belongs
    // to the caption.
    bar->SetValue(0);
    bar->SetTextForeColor(QColor(0, 0, 0));
    // Counts dark pixels to the left and right of the middle column. The two outermost rows and
    // columns on each side are skipped, which keeps the outline out of the count. It draws afresh
    // on each call, so it sees the latest setters.
    const auto darkColumns = [&bar] {
        const QImage image = Drawn(*bar);
        int left = 0;
        int right = 0;
        for (int y = 2; y < 15; ++y) {
            for (int x = 2; x < 247; ++x) {
                if (image.pixelColor(x, y).lightness() < 90)
                    (x < 124 ? left : right)++;
            }
        }
        return std::pair(left, right);
    };
    bar->SetTextEffect(1);
    // The caption is short enough to stay within its half, so a zero on the far side proves the
    // alignment and not merely that something was drawn.
    bar->SetTextAlignment(1);  // left
    auto [left, right] = darkColumns();
    EXPECT_GT(left, 0);
    EXPECT_EQ(right, 0);
    bar->SetTextAlignment(9);  // right
    std::tie(left, right) = darkColumns();
    EXPECT_EQ(left, 0);
    EXPECT_GT(right, 0);
    // The text, style 3 and alignment 9 from above are still set, so the effect number alone makes
    // the caption disappear.
    for (const int effect : {0, 6}) {  // no caption at all
        bar->SetTextEffect(effect);
        std::tie(left, right) = darkColumns();
        EXPECT_EQ(left + right, 0) << effect;
    }
}

TEST(ProgressBar, StoredPropertiesReadAndWriteWithTheirDefaults) {
    const QFont ambient = QApplication::font();
    ProgressBar bar;
    // An empty map makes each property fall back to its default, while the name passed along
    // becomes the text.
    bar.Read({}, QStringLiteral("Bar7"), ambient);
    EXPECT_EQ(bar.Text(), QStringLiteral("Bar7"));
    EXPECT_EQ(bar.TextStyle(), 1);
    EXPECT_EQ(bar.TextEffect(), 1);
    EXPECT_EQ(bar.TextEffectColor(), QColor(200, 200, 200));
    EXPECT_EQ(bar.Value(), 50);
    // Empty is the default text as far as Write is concerned, whereas Read has just put the name
    // there. Passing the same ambient font to both calls keeps the font out of the map as well.
    bar.SetText(QString());
    EXPECT_TRUE(bar.Write(ambient).isEmpty());  // every property at its default

    // Reads into the bar already used above, so stored settings must replace the values left from
    // the first Read. Write then lists what differs from the defaults, which is why Max is absent.
    bar.Read(ProgressBar::Bar1Settings(), QStringLiteral("Bar1"), ambient);
    const QVariantMap written = bar.Write(ambient);
    EXPECT_EQ(written.value(QStringLiteral("Theme")).toInt(), 8);
    EXPECT_EQ(written.value(QStringLiteral("TextStyle")).toInt(), 3);
    EXPECT_EQ(written.value(QStringLiteral("TextEffect")).toInt(), 5);
    EXPECT_EQ(written.value(QStringLiteral("TextEffectColor")).toInt(), 0xFFFFFF);
    EXPECT_EQ(written.value(QStringLiteral("Text")).toString(), QStringLiteral("Bar1"));
    EXPECT_FALSE(written.contains(QStringLiteral("Max")));
    EXPECT_DOUBLE_EQ(bar.TextFont().pointSizeF(), 9);

    ProgressBar fresh;
    // Initialise starts from other values than Read with an empty map: style 3 instead of 1,
    // effect 5 instead of 1, and a white effect colour instead of (200, 200, 200).
    fresh.Initialise(ambient);
    EXPECT_EQ(fresh.Text(), QStringLiteral("Vesk ProgressBar"));
    EXPECT_EQ(fresh.TextStyle(), 3);
    EXPECT_EQ(fresh.TextEffect(), 5);
    EXPECT_EQ(fresh.TextEffectColor(), QColor(255, 255, 255));
}

TEST(ProgressBar, FourColourGradientStopsOneStepShortOfTheFarCorners) {
    // Red differs only between left and right and blue only between top and bottom, so each axis
    // can be read on its own. The white ground would show up in a pixel the gradient missed.
    QImage image(4, 2, QImage::Format_RGB888);
    image.fill(Qt::white);
    ProgressBar::DrawGradientFourColour(image, 0, 0, 4, 2, QColor(0, 0, 0), QColor(255, 0, 0),
                                        QColor(0, 0, 100), QColor(255, 0, 100));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(3, 0), QColor(191, 0, 0));  // 3 of 4 steps: 191.25
    EXPECT_EQ(image.pixelColor(0, 1), QColor(0, 0, 50));   // 1 of 2 steps down
    EXPECT_EQ(image.pixelColor(3, 1), QColor(191, 0, 50));
}

}  // namespace
