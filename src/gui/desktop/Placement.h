// Controls placed in twips, as the window layouts give them. The twips are kept with the control, so
// that a layout rule computes with exact values and converts to pixels once.
#pragma once

#include <QRect>

class QWidget;

namespace Desktop {

struct TwipsBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

void Place(QWidget* widget, const TwipsBox& box);
TwipsBox PlaceOf(const QWidget* widget);

// Sizes a window so that its client area (inside its frame) is the layout's width and height in twips
// (fixed when `fixed`), whatever frame and title bar the desktop's window manager adds: every control the
// layout places inside that size shows whole.
void SetClientSize(QWidget* window, int widthTwips, int heightTwips, bool fixed);

// Moves a window so that its outer frame is centred on `owner`'s, held inside the available area of the
// owner's screen where it fits.
void CentreOn(QWidget* window, const QWidget* owner);

}  // namespace Desktop
