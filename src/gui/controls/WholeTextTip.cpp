#include "controls/WholeTextTip.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

namespace Controls {

WholeTextTip::WholeTextTip(QLabel* label) : QObject(label), label_(label) {
    label->installEventFilter(this);
}

bool WholeTextTip::Cut(const QLabel& label) {
    const QFontMetrics metrics(label.font());
    return metrics.horizontalAdvance(label.text()) > label.contentsRect().width();
}

bool WholeTextTip::eventFilter(QObject* watched, QEvent* event) {
    if (watched != label_ || event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    if (Cut(*label_))
        QToolTip::showText(help->globalPos(), label_->text(), label_);
    else
        QToolTip::hideText();
    return true;
}

}  // namespace Controls
