// Window geometry is given in twips: 1440 to the inch, 15 to a pixel at 96 dots per inch.
#pragma once

#include <QRect>

#include <cmath>

namespace Desktop {

inline constexpr int kTwipsPerPixel = 15;

inline int Px(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}
inline int Twips(int pixels) {
    return pixels * kTwipsPerPixel;
}
inline QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

}  // namespace Desktop
