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

}  // namespace Desktop
