// The batch tab's controls: the pending and not-found ISBN lists, the six buttons, the progress bar's
// place, the count labels, the batch status line and the batch timer.
#pragma once

#include <QObject>

#include <array>

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace Controls {
class FlexGrid;
}

namespace MainWindow {

class IsbnList;

class BatchTab : public QObject {
    Q_OBJECT

  public:
    // The controls on `page`.
    explicit BatchTab(QWidget* page);

    // Each ISBN list's single column: the list's width less 400 twips.
    void InitialiseColumns();

    // Label5, the batch status line; the window's layout rule keeps it level with the search status line.
    QLabel* StatusLine() const { return Label5; }

  signals:
    // CmdBat(2) "导出MARC": the same export as the search tab's.
    void ExportClicked();

  private:
    std::array<IsbnList*, 2> isbnLists_{};

    // Controls, named as the window's design names them.
    std::array<Controls::FlexGrid*, 2> ISBNGrid1{};
    std::array<QPushButton*, 6> CmdBat{};
    QWidget* Bar1;
    std::array<QLabel*, 2> Label4{};
    QLabel* Label5;
    QTimer* Timer1;
};

}  // namespace MainWindow
