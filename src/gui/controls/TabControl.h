// A tab control whose pages cover the whole control, tab strip included, so that the controls on a page
// are placed in the control's own coordinates (as the window layouts give them).
#pragma once

#include <QWidget>

#include <vector>

class QTabBar;

namespace Controls {

class TabControl : public QWidget {
    Q_OBJECT

  public:
    explicit TabControl(QWidget* parent = nullptr);

    // A new tab and its page; the caption is used exactly as given.
    QWidget* AddTab(const QString& caption);
    QWidget* Page(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
    QTabBar* Bar() const { return bar_; }
    int CurrentIndex() const;
    void SetCurrentIndex(int index);

  signals:
    // The pointer moved over the control or one of its pages (not over the controls on them).
    void PointerMoved();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowPage(int index);

    QTabBar* bar_;
    std::vector<QWidget*> pages_;
};

}  // namespace Controls
