// One item of the popup menu: a strip on the menu surface. The strip holds everything the item is (its
// caption, enabled and check flags, text colour and font) and draws on a picture of its own that keeps
// whatever was drawn on it until it is drawn over. Positions are in twips, relative to the strip.
#pragma once

#include "controls/KeptPicture.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace Controls {

class MenuStrip : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kLeftTwips = 360;
    static constexpr int kHeightTwips = 360;
    static const QColor kBackground;
    static const QColor kHoverFill;
    static const QColor kHoverOutline;

    // A strip on `surface` with the given index. It takes over the size, colours and font of `model`
    // (the template strip) when one is given.
    MenuStrip(QWidget* surface, int index, const MenuStrip* model);

    int Index() const { return index_; }
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption) { caption_ = caption; }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked) { checked_ = checked; }
    const QColor& TextColour() const { return textColour_; }
    void SetTextColour(const QColor& colour) { textColour_ = colour; }

    // The caption's left edge at rest: (360 - the height of one line of the surface's font) / 2.
    int CaptionLeftTwips() const;
    // The caption's top edge at rest: centred in the strip as the design's font sits (100 twips for a
    // line 180 twips high), whatever the font's height.
    int CaptionTopTwips() const;

    // Fills the whole picture with the strip's background.
    void Clear();
    // Draws the caption with its top-left corner at (left, top), transparently, in the strip's font.
    void DrawCaption(const QColor& colour, int leftTwips, int topTwips);
    // Clears the strip and draws the caption at rest in its text colour and font.
    void Redraw();
    // Clears the strip and draws the caption sunken: white, 10 twips right and 20 down, under the
    // system's grey text colour at rest. The text colour becomes that grey.
    void DrawDisabled();

    // What the strip shows now, its picture cut to its size.
    QImage Shown() const;

  signals:
    // A left click on the strip (press and release on it).
    void Chosen(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // The picture, at least as large as the strip and the drawing about to be made.
    QImage& Canvas(int widthPx, int heightPx);
    void Highlight();
    void LeaveHighlight();

    int index_;
    QString caption_;
    bool checked_ = false;
    QColor textColour_ = Qt::black;
    bool pressed_ = false;
    KeptPicture canvas_;
};

}  // namespace Controls
