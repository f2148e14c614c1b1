// Runs a blocking call (a service request) off the user-interface thread and waits for it in a local
// event loop that takes no user input: the window keeps repainting and timers keep firing, but nothing
// the user does reaches it until the call has ended. Timer handlers therefore guard against re-entry.
#pragma once

#include <QEventLoop>
#include <QMetaObject>

#include <exception>
#include <optional>
#include <thread>
#include <utility>

namespace Desktop {

template <typename Call>
auto RunBlocking(Call call) -> decltype(call()) {
    using Result = decltype(call());
    std::optional<Result> result;
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            result.emplace(call());
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return std::move(*result);
}

}  // namespace Desktop
