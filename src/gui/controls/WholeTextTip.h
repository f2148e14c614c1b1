// Lets a label whose text is cut off at its edge show the whole text as its tool tip (a status line holds
// a long message); a text that fits shows none.
#pragma once

#include <QObject>

class QLabel;

namespace Controls {

class WholeTextTip : public QObject {
    Q_OBJECT

  public:
    // Watches `label` and goes with it.
    explicit WholeTextTip(QLabel* label);

    // Whether the label's text is wider than the room it has.
    static bool Cut(const QLabel& label);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* label_;
};

}  // namespace Controls
