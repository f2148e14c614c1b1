// Runs a blocking call (a service request) off the user-interface thread and waits for it in a local
// event loop that takes no user input: the window keeps repainting and timers keep firing, but nothing
// the user does reaches it until the call has ended. Timer handlers therefore guard against re-entry.
#pragma once

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <exception>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class QWidget;

namespace Desktop {

namespace Detail {

// Runs `call` on a worker thread while the window waits in a local event loop run with `flags`.
template <typename Call>
auto RunWaiting(Call call, QEventLoop::ProcessEventsFlags flags) -> decltype(call()) {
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
    loop.exec(flags);
    worker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return std::move(*result);
}

}  // namespace Detail

template <typename Call>
auto RunBlocking(Call call) -> decltype(call()) {
    return Detail::RunWaiting(std::move(call), QEventLoop::ExcludeUserInputEvents);
}

// While alive: user input to the program is dropped, except Esc, which sets `cancel`, and a left click
// on one of `callers`, which sets `cancel` and is remembered (Clicked()), for the caller to act on once
// the wait has ended.
class CancelWatch final : public QObject {
  public:
    CancelWatch(std::atomic<bool>& cancel, std::vector<QWidget*> callers);
    ~CancelWatch() override;
    CancelWatch(const CancelWatch&) = delete;
    CancelWatch& operator=(const CancelWatch&) = delete;

    // The caller clicked during the wait, or null.
    QWidget* Clicked() const { return clicked_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::atomic<bool>& cancel_;
    std::vector<QWidget*> callers_;
    QWidget* clicked_ = nullptr;
};

// As RunBlocking, for a call that can be called off: `watch` turns the flag the call heeds. The
// window repaints and the wait takes Esc and the watch's callers, nothing else.
template <typename Call>
auto RunCancellable(Call call, CancelWatch& watch) -> decltype(call()) {
    (void)watch;  // alive for the whole wait: it is what takes the user's input meanwhile
    return Detail::RunWaiting(std::move(call), QEventLoop::AllEvents);
}

}  // namespace Desktop
