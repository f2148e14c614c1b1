// The program's own progress bar: a rounded bar in one of ten colour themes, filled from the left (or
// from the top), with an optional caption drawn with one of five text effects. Every change of a property
// and every resize redraws it whole. Its properties are kept in a key-value bag for the window that holds
// it (Read, Write, Initialise); Bar1 of the batch tab is configured with Bar1Settings().
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <array>

class QImage;

class QPainter;

namespace Controls {

class ProgressBar : public QWidget {
    Q_OBJECT

  public:
    // The nine colours a theme gives: the background's and the fill's gradients (upper half, lower half;
    // each from the outer edge to the centre line), and the outline.
    struct Palette {
        QColor backUpperStart, backUpperEnd, backLowerStart, backLowerEnd;
        QColor fillUpperStart, fillUpperEnd, fillLowerStart, fillLowerEnd;
        QColor frame;

        // The nine colours in the order above.
        std::array<QColor*, 9> All() {
            return {&backUpperStart, &backUpperEnd,   &backLowerStart, &backLowerEnd, &fillUpperStart,
                    &fillUpperEnd,   &fillLowerStart, &fillLowerEnd,   &frame};
        }
    };

    explicit ProgressBar(QWidget* parent = nullptr);

    int Value() const { return value_; }
    int Max() const { return max_; }
    int Min() const { return min_; }
    int RoundedValue() const { return rounded_; }
    int Theme() const { return theme_; }
    int TextStyle() const { return textStyle_; }
    int Orientations() const { return orientations_; }
    int TextAlignment() const { return textAlignment_; }
    const QString& Text() const { return text_; }
    QColor TextEffectColor() const { return textEffectColor_; }
    int TextEffect() const { return textEffect_; }
    QColor TextForeColor() const { return textForeColor_; }
    QFont TextFont() const { return font(); }
    QColor CustomColour1() const { return custom1_; }
    QColor CustomColour2() const { return custom2_; }

    // Kept within Min..Max.
    void SetValue(int value);
    // At least 1 and above Min; the value follows.
    void SetMax(int max);
    // At least 0 and below Max; the value follows.
    void SetMin(int min);
    void SetRoundedValue(int rounded);
    void SetTheme(int theme);
    void SetTextStyle(int style);
    void SetOrientations(int orientations);
    void SetTextAlignment(int alignment);
    void SetText(const QString& text);
    void SetTextEffectColor(const QColor& colour);
    void SetTextEffect(int effect);
    void SetTextForeColor(const QColor& colour);
    void SetTextFont(const QFont& font);
    void SetCustomColour1(const QColor& colour);  // PBSCustomeColor1: theme 10's fill and outline
    void SetCustomColour2(const QColor& colour);  // PBSCustomeColor2: theme 10's background

    // A new bar on a window being designed.
    void Initialise(const QFont& ambient);
    // The stored properties, by key; a missing key takes its default (`name`: the text's default).
    void Read(const QVariantMap& stored, const QString& name, const QFont& ambient);
    // The properties to store, each left out when it equals its default.
    QVariantMap Write(const QFont& ambient) const;
    // The batch tab's Bar1 as its window stores it: sky blue, centred caption with a white shadow.
    static QVariantMap Bar1Settings();

    // The colours of a theme (1 to 10); none for another number.
    static bool ThemePalette(int theme, const QColor& custom1, const QColor& custom2, Palette& palette);
    // The grey the bar draws a colour in when disabled.
    static QColor Grey(const QColor& colour);
    // Fills width × height pixels at (left, top) of `image` with a four-corner gradient, row by row; the
    // bottom row and the right column stop one step short of the lower and right corner colours.
    static void DrawGradientFourColour(QImage& image, int left, int top, int width, int height,
                                       const QColor& topLeft, const QColor& topRight,
                                       const QColor& bottomLeft, const QColor& bottomRight);
    // The caption for TextStyle 1, 2 or 3; empty for any other style.
    QString Caption() const;
    // Paints the bar as it stands on `painter`, whose device is the bar's size (paintEvent gives its own).
    void Paint(QPainter& painter);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The caption at its place in the foreground colour, the copies of its effect first.
    void PaintCaption(QPainter& painter, const QColor& fore, const QColor& effect) const;
    // To the nearest integer, halves to even.
    static int Even(double x);
    // A colour as it is stored: a 24-bit number, red in the low byte.
    static int Stored(const QColor& colour);

    int value_ = 0;
    int max_ = 100;
    int min_ = 0;
    int rounded_ = 5;
    int theme_ = 1;
    int textStyle_ = 3;
    int orientations_ = 1;
    int textAlignment_ = 5;
    QString text_;
    QColor textEffectColor_{255, 255, 255};
    int textEffect_ = 5;
    QColor textForeColor_{0, 0, 0};
    QColor custom1_{0, 0, 0};
    QColor custom2_{0, 0, 0};
    Palette palette_{};  // all black until a theme is applied; an unknown theme keeps the last one's
};

}  // namespace Controls
