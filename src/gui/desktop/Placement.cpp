#include "desktop/Placement.h"

#include "desktop/Twips.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace Desktop {

namespace {
constexpr const char* kProperty = "twipsBox";
}

void Place(QWidget* widget, const TwipsBox& box) {
    widget->setProperty(kProperty, QRect(box.left, box.top, box.width, box.height));
    widget->setGeometry(Px(box.left), Px(box.top), Px(box.width), Px(box.height));
}

TwipsBox PlaceOf(const QWidget* widget) {
    const QVariant stored = widget->property(kProperty);
    if (stored.isValid()) {
        const QRect r = stored.toRect();
        return {r.x(), r.y(), r.width(), r.height()};
    }
    const QRect g = widget->geometry();
    return {Twips(g.x()), Twips(g.y()), Twips(g.width()), Twips(g.height())};
}

namespace {

class OuterSize final : public QObject {
  public:
    OuterSize(QWidget* window, QSize outer, bool fixed)
        : QObject(window), window_(window), outer_(outer), fixed_(fixed) {
        window->installEventFilter(this);
        Apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            // The frame arrives a little after the window is shown: look again then.
            QTimer::singleShot(0, this, &OuterSize::Apply);
            QTimer::singleShot(200, this, &OuterSize::Apply);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void Apply() {
        const QSize frame =
            window_->isVisible() ? window_->frameGeometry().size() - window_->geometry().size() : QSize(0, 0);
        const QSize inner = outer_ - frame;
        if (inner == window_->size())
            return;
        if (fixed_)
            window_->setFixedSize(inner);
        else
            window_->resize(inner);
    }

    QWidget* window_;
    QSize outer_;
    bool fixed_;
};

}  // namespace

void SetOuterSize(QWidget* window, int widthTwips, int heightTwips, bool fixed) {
    new OuterSize(window, QSize(Px(widthTwips), Px(heightTwips)), fixed);
}

void CentreOn(QWidget* window, const QWidget* owner) {
    const QSize outer = window->frameGeometry().size();
    QPoint corner = owner->frameGeometry().center() - QRect(QPoint(), outer).center();
    if (const QScreen* screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        corner.setX(std::max(room.left(), std::min(corner.x(), room.right() + 1 - outer.width())));
        corner.setY(std::max(room.top(), std::min(corner.y(), room.bottom() + 1 - outer.height())));
    }
    window->move(corner);
}

}  // namespace Desktop
