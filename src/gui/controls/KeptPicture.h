// A picture that keeps whatever is drawn on it until it is drawn over, as the popup menu's surface and
// strips draw: it grows on its background colour, keeping what it holds, when a drawing needs more room
// than it has (a caption is never clipped), and a widget shows the part of it that it covers.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

class QPaintEvent;
class QWidget;

namespace Controls {

class KeptPicture {
  public:
    explicit KeptPicture(const QColor& background) : background_(background) {}

    // The picture, grown to at least `size` (and at least 1 x 1).
    QImage& AtLeast(QSize size);
    // Fills all of it with the background.
    void Clear();
    // What `widget` shows of it: the part its rectangle covers.
    QImage Shown(const QWidget& widget) const;
    // Paints the event's area of `widget` from the picture.
    void Paint(QWidget& widget, const QPaintEvent& event) const;

  private:
    QColor background_;
    QImage image_;
};

}  // namespace Controls
