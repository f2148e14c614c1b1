// Turns a widget that is no button (a link label, a close area) into something that can be clicked: a
// left press and a left release, both on the widget.
#pragma once

#include <QObject>

class QWidget;

namespace Controls {

class ClickWatcher : public QObject {
    Q_OBJECT

  public:
    // Watches `target` and goes with it.
    explicit ClickWatcher(QWidget* target);

  signals:
    void Clicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* target_;
    bool pressed_ = false;
};

}  // namespace Controls
