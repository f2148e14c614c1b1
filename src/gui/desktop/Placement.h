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

// Sizes a window so that its outer size, frame included, is the layout's width and height in twips (fixed
// when `fixed`). The window system tells the frame only once the window is shown, so the size is set
// again then; without a frame (an offscreen test) the inner size is the outer one.
void SetOuterSize(QWidget* window, int widthTwips, int heightTwips, bool fixed);

// Moves a window so that its outer frame is centred on `owner`'s, held inside the available area of the
// owner's screen where it fits.
void CentreOn(QWidget* window, const QWidget* owner);

}  // namespace Desktop
