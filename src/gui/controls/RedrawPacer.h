// Holds a few widgets' painting while a long run of updates goes on, and lets them paint again at most
// once a frame: a list that grows record by record stays live on screen without painting for every row.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <vector>

class QTimer;

namespace Controls {

class RedrawPacer : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kFrame{30};

    explicit RedrawPacer(std::vector<QWidget*> widgets, QObject* parent = nullptr);

    // No painting until released.
    void Hold();
    // Paints now when a frame has passed since the last paint, otherwise once the frame is over.
    void Release();
    // Paints now.
    void Flush();

  private:
    void Paint();

    std::vector<QPointer<QWidget>> widgets_;
    QTimer* timer_;
    std::chrono::steady_clock::time_point lastPaint_{};
};

}  // namespace Controls
