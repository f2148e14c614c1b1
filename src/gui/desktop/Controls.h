// Small helpers the windows use to set up their controls.
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace Desktop {

// The control with its object name set, as the window's design names it (tests find it by that name).
template <typename Widget>
Widget* Named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// The colour of a control's own text (labels, check boxes, buttons). Set as the control's own style rule
// as well as its palette: under the program's style sheet a palette alone may not be drawn.
inline void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, colour);
    colours.setColor(QPalette::ButtonText, colour);
    widget->setPalette(colours);
    widget->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

// A plain background of one colour (the windows' white).
inline void SetBackground(QWidget* widget, const QColor& colour) {
    widget->setAutoFillBackground(true);
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colour);
    widget->setPalette(colours);
}

}  // namespace Desktop
