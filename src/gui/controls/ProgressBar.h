// The batch run's progress bar: a maximum, a value and a caption drawn over the filled part.
#pragma once

#include <QString>
#include <QWidget>

namespace Controls {

class ProgressBar : public QWidget {
    Q_OBJECT

  public:
    explicit ProgressBar(QWidget* parent = nullptr);

    int Max() const { return max_; }
    int Value() const { return value_; }
    const QString& Text() const { return text_; }
    // A maximum below 1 counts as 1; the value is kept between 0 and the maximum.
    void SetMax(int max);
    void SetValue(int value);
    void SetText(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int max_ = 100;
    int value_ = 0;
    QString text_;
};

}  // namespace Controls
