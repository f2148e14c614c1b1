#include "controls/TabControl.h"

#include <QEvent>
#include <QPainter>
#include <QTabBar>

namespace Controls {

TabControl::TabControl(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
    bar_->setObjectName(QStringLiteral("TabBar"));
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    setMouseTracking(true);
    installEventFilter(this);
    connect(bar_, &QTabBar::currentChanged, this, &TabControl::ShowPage);
}

QWidget* TabControl::AddTab(const QString& caption) {
    auto* page = new QWidget(this);
    page->setMouseTracking(true);
    page->installEventFilter(this);
    page->setGeometry(rect());
    pages_.push_back(page);
    bar_->addTab(caption);
    bar_->adjustSize();
    bar_->raise();
    ShowPage(bar_->currentIndex());
    return page;
}

int TabControl::CurrentIndex() const {
    return bar_->currentIndex();
}

void TabControl::SetCurrentIndex(int index) {
    bar_->setCurrentIndex(index);
}

void TabControl::ShowPage(int index) {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setVisible(static_cast<int>(i) == index);
    }
    bar_->raise();
}

void TabControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (QWidget* page : pages_)
        page->setGeometry(rect());
    bar_->move(0, 0);
    bar_->raise();
}

void TabControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int top = bar_->sizeHint().height() - 1;
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(QRect(0, top, width() - 1, height() - top - 1));
}

bool TabControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        emit PointerMoved();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace Controls

// Its meta-object code in this object file rather than in the library's shared one, so that the account
// plugin, which uses this control, takes in this control alone and not every window of the program.
#include "moc_TabControl.cpp"
