#include "desktop/Placement.h"

#include "desktop/Twips.h"

#include <QScreen>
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

void SetClientSize(QWidget* window, int widthTwips, int heightTwips, bool fixed) {
    const QSize inner(Px(widthTwips), Px(heightTwips));
    if (fixed)
        window->setFixedSize(inner);
    else
        window->resize(inner);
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
