/*
 * Paces painting by switching the widgets' updates off and on, with a single-shot timer for a
 * release that comes too early. Each Hold needs a later Release or Flush, or the widgets stay
 * frozen.
 */
#include "controls/RedrawPacer.h"

#include <QTimer>

namespace Controls {

RedrawPacer::RedrawPacer(std::vector<QWidget*> widgets, QObject* parent)
    : QObject(parent), timer_(new QTimer(this)) {
    // Held as QPointer, which turns null when a widget is destroyed, so the loops can skip it.
    for (QWidget* widget : widgets)
        widgets_.emplace_back(widget);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &RedrawPacer::Paint);
}

void RedrawPacer::Hold() {
    for (const auto& widget : widgets_) {
        if (widget)
            widget->setUpdatesEnabled(false);
    }
}

void RedrawPacer::Release() {
    const auto since = std::chrono::steady_clock::now() - lastPaint_;
    if (since >= kFrame) {
        Paint();
    } else if (!timer_->isActive()) {
        // Rounded up so as not to ask for less than the rest of the frame: 12.4 ms becomes 13.
        timer_->start(std::chrono::ceil<std::chrono::milliseconds>(kFrame - since));
    }
}

void RedrawPacer::Flush() {
    Paint();
}

void RedrawPacer::Paint() {
    timer_->stop();
    for (const auto& widget : widgets_) {
        if (widget)
            widget->setUpdatesEnabled(true);  // enabling updates repaints the widget once
    }
    lastPaint_ = std::chrono::steady_clock::now();
}

}  // namespace Controls
