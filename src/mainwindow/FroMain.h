// The main window: the single-search and batch tabs above one shared result grid.
#pragma once

#include "mainwindow/MarcShow.h"
#include "mainwindow/ResultGrid.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace Batch {
class IsbnList;
}

namespace Desktop {
class FlexGrid;
class RedrawPacer;
class TabControl;
}  // namespace Desktop

namespace MainWindow {

class FroMain : public QWidget {
    Q_OBJECT

  public:
    explicit FroMain(QWidget* parent = nullptr);
    ~FroMain() override;

    ResultGrid& Results() { return *results_; }
    bool Searching() const { return searching_; }

    // Where the record viewer goes, set on every mouse-down in the grid (twips on the screen).
    float showLeft = 0;
    double showTop = 0;
    // The grid's current row at the last mouse-down: the row the context-menu commands act on.
    int savedRow = 1;
    // True while a batch run is going and not paused.
    bool BatchRunning = false;

    // Sets the column widths from the grid's current width (and the ISBN lists' single columns).
    void InitialiseColumns();

    // Asks the shell to open a folder (or address) on behalf of `form`; a failure is ignored.
    void openTheDir(QWidget* form, const QString& dir);

    // The record viewer, while one is open.
    MarcShow* Viewer() const { return viewer_; }

    // What a single search does with the answer's text: its message, and a row for every record with a
    // title, added one by one with the status line counting them.
    void ShowSearchAnswer(std::u16string_view body);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildSearchTab(QWidget* page);
    void BuildBatchTab(QWidget* page);
    void LayOut();
    void Search();
    void ClearResults();
    void RecordLimitChanged();
    void GridMouseDown(Qt::MouseButton button, double xTwips, double yTwips);
    void OpenViewer();
    void ExportMarc();

    ResultGrid* results_;
    std::array<Batch::IsbnList*, 2> isbnLists_{};
    bool searching_ = false;
    Desktop::RedrawPacer* statusPacer_ = nullptr;  // the status line paints at most once a frame
    QPointer<MarcShow> viewer_;

    // Controls, named as the window's design names them.
    Desktop::TabControl* SSTab1;
    QCheckBox* Check1;
    QCheckBox* Check2;
    Desktop::FlexGrid* Grid1;
    QTimer* Timer1;
    QFrame* Frame1;
    QLineEdit* Text1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QLabel* Label2;
    QLineEdit* Text2;
    QLabel* Label3;
    QLabel* Label1;
    std::array<Desktop::FlexGrid*, 2> ISBNGrid1{};
    std::array<QPushButton*, 6> CmdBat{};
    QWidget* Bar1;
    std::array<QLabel*, 2> Label4{};
    QLabel* Label5;
};

}  // namespace MainWindow
