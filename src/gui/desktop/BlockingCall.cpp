/*
 * Filters the whole application's input for as long as a CancelWatch lives. Input events for
 * widgets are swallowed; Esc and a left click on a listed caller also set the cancel flag, which
 * the running call has to heed by itself. Other events pass, so painting and timers go on.
 */
#include "desktop/BlockingCall.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace Desktop {

namespace {

// Shortcut events are listed beside the plain keys, as a shortcut could otherwise still trigger
// its action.
bool UserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Keeps a reference to the flag, which must outlive the watch. The override cursor is stacked, so
// the destructor has to restore it exactly once.
CancelWatch::CancelWatch(std::atomic<bool>& cancel, std::vector<QWidget*> callers)
    : cancel_(cancel), callers_(std::move(callers)) {
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

CancelWatch::~CancelWatch() {
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
}

bool CancelWatch::eventFilter(QObject* watched, QEvent* event) {
    // Input reaches a window first and is then delivered to its widget: it is judged there, where the
    // widget clicked or focused is known.
    if (!UserInput(event->type()) || !watched->isWidgetType())
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancel_ = true;
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const auto caller = std::find(callers_.begin(), callers_.end(), watched);
        // Judged on release, inside the widget: a press dragged off the button does not cancel.
        if (caller != callers_.end() && (*caller)->isEnabled() &&
            (*caller)->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            clicked_ = *caller;
            cancel_ = true;
        }
    }
    // The caller's click is swallowed too, so the button does not react itself; Clicked() reports
    // it instead.
    return true;
}

}  // namespace Desktop
