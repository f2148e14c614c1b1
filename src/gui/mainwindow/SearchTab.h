// The single-search tab's form, Frame1: the query box, the search kind, the record limit and the four
// buttons. A search sends one request and writes a row for every titled record of the answer into the
// result grid. Clear, export and close belong to the window; the form only says they were clicked.
#pragma once

#include "search/SearchOutcome.h"

#include <QFrame>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Search {
class Sources;
}

namespace MainWindow {

class AcquisitionBoxes;
class CatalogueChoice;
class ResultPane;

class SearchTab : public QFrame {
    Q_OBJECT

  public:
    // The form on `page`; the searches go to the source `sources` gives for the choice in `catalogues`
    // (the record service with `acquisition`, or a public catalogue); the hits go into `pane`.
    SearchTab(QWidget* page, Search::Sources& sources, const AcquisitionBoxes& acquisition,
              const CatalogueChoice& catalogues, ResultPane& pane);

    // What a single search for `searched` does with an outcome: its message, and a hit for every record
    // with a title, added one by one with the status line counting them.
    void ShowOutcome(const Search::SearchOutcome& outcome, const std::u16string& searched = {});

  signals:
    void ClearClicked();
    void ExportClicked();
    void CloseClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Search();
    // After the answer: the last row in view, the focus back in the query box.
    void FinishSearch();
    void RecordLimitChanged();

    Search::Sources& sources_;
    const AcquisitionBoxes& acquisition_;
    const CatalogueChoice& catalogues_;
    ResultPane& pane_;

    // Controls, named as the window's design names them.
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
};

}  // namespace MainWindow
