// The single-search tab's form, Frame1: the query box, the search kind, the record limit and the four
// buttons. A search sends one request and writes a row for every titled record of the answer into the
// result grid. Clear, export and close belong to the window; the form only says they were clicked.
#pragma once

#include "search/CatalogueSource.h"
#include "search/PaidService.h"

#include <QFrame>

#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Service {
class Session;
}

namespace MainWindow {

class AcquisitionBoxes;
class CatalogueChoice;
class ResultPane;

class SearchTab : public QFrame {
    Q_OBJECT

  public:
    // The form on `page`; the searches go to the paid service with `session` and `acquisition`, or to
    // the public catalogue chosen in `catalogues`; the rows go into `pane`.
    SearchTab(QWidget* page, const Service::Session& session, const AcquisitionBoxes& acquisition,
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

    // The source of the next search: the paid service, or the chosen catalogue (its connection kept
    // open while it stays chosen).
    const Search::Source& ChosenSource();

    Search::PaidService source_;
    const AcquisitionBoxes& acquisition_;
    const CatalogueChoice& catalogues_;
    std::unique_ptr<Search::CatalogueSource> catalogue_;
    const Catalogue::Target* catalogueTarget_ = nullptr;
    std::uint32_t catalogueGeneration_ = 0;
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
