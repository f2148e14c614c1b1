// The record viewer: a borderless window with a title band, showing a record as MARC text lines. It opens
// beside the pointer, stays above the main window, and closes as soon as it loses activation or its
// close area at the band's right end is clicked. F2 or Ctrl+E asks for the record editor on the record.
#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

class QKeyEvent;

namespace MainWindow {

// The keys that ask for the record editor, on the grid and in the viewer: F2 (a grid's usual "edit this"
// key) and Ctrl+E.
bool IsEditKey(const QKeyEvent& key);

class MarcShow : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidthTwips = 6150;
    static constexpr int kHeightTwips = 5955;

    // A viewer owned by `owner` (it stays above it and has no taskbar entry of its own), placed at
    // `leftTwips`, `topTwips` on the screen, or as near as the screen allows. It deletes itself when it
    // closes.
    MarcShow(QWidget* owner, const QString& text, double leftTwips, double topTwips);

    QString Text() const;

  signals:
    // F2 or Ctrl+E: the cataloguer asked to edit the record shown.
    void EditRequested();

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLabel* Image1;
    QLabel* Label1;
    QPlainTextEdit* Text1;
};

}  // namespace MainWindow
