#include "controls/ClickWatcher.h"

#include <QMouseEvent>
#include <QWidget>

namespace Controls {

ClickWatcher::ClickWatcher(QWidget* target) : QObject(target), target_(target) {
    target->installEventFilter(this);
}

bool ClickWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        if (event->type() == QEvent::MouseButtonPress) {
            pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const bool click = pressed_ && mouse->button() == Qt::LeftButton &&
                               target_->rect().contains(mouse->position().toPoint());
            pressed_ = false;
            if (click)
                emit Clicked();
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace Controls
