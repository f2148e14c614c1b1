// Work a thread of the core hands back to the window's thread: run there from the event queue, as a
// queued call on a window, so that the core's results change what a window shows only where the window
// runs.
#pragma once

#include <functional>

class QObject;

namespace Desktop {

// A poster for the core: each piece of work it is given runs later on `context`'s thread. The thread
// that posts must be done posting before `context` is deleted (a watch joins its thread first); work
// still queued then is dropped with it.
std::function<void(std::function<void()>)> PostTo(QObject* context);

}  // namespace Desktop
