#include "desktop/Placement.h"

#include "desktop/Twips.h"

#include <QVariant>
#include <QWidget>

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

}  // namespace Desktop
