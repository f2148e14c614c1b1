/*
 * Keeps one image that grows but never shrinks: AtLeast is the step through which it gains room,
 * while Shown and Paint just read it at whatever size it has reached.
 */
#include "controls/KeptPicture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace Controls {

QImage& KeptPicture::AtLeast(QSize size) {
    // Each side is settled separately, so a 50 x 20 picture asked for 30 x 40 becomes 50 x 40.
    const int width = std::max({size.width(), image_.width(), 1});
    const int height = std::max({size.height(), image_.height(), 1});
    if (width != image_.width() || height != image_.height()) {
        QImage grown(width, height, QImage::Format_RGB32);
        grown.fill(background_);
        QPainter painter(&grown);
        painter.drawImage(0, 0, image_);
        image_ = std::move(grown);
    }
    return image_;
}

void KeptPicture::Clear() {
    AtLeast({1, 1}).fill(background_);
}

QImage KeptPicture::Shown(const QWidget& widget) const {
    return image_.copy(widget.rect());
}

void KeptPicture::Paint(QWidget& widget, const QPaintEvent& event) const {
    QPainter painter(&widget);
    painter.drawImage(event.rect().topLeft(), image_, event.rect());
}

}  // namespace Controls
