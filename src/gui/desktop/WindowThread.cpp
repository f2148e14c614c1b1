#include "desktop/WindowThread.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace Desktop {

std::function<void(std::function<void()>)> PostTo(QObject* context) {
    return [context](std::function<void()> work) {
        QMetaObject::invokeMethod(
            context,
            [work = std::move(work)] {
                try {
                    work();
                } catch (...) {
                    // No exception crosses the event dispatch: the work's result is lost, the window goes on.
                }
            },
            Qt::QueuedConnection);
    };
}

}  // namespace Desktop
