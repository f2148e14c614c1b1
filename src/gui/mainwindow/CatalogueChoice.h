// Where the single search asks, chosen in the tab strip's row beside the acquisition boxes: "检索服务器"
// (the record service, the default), one of the cataloguer's public catalogues, or "公共目录设置…",
// which asks for the list's dialog. The list itself is the sources' (Search::Sources::Targets).
#pragma once

#include "catalogue/Target.h"

#include <QObject>

#include <string>
#include <vector>

class QComboBox;
class QWidget;

namespace Search {
class Sources;
}

namespace MainWindow {

class CatalogueChoice : public QObject {
    Q_OBJECT

  public:
    // Places the box on `window`, the record service chosen, listing the catalogues of `sources` (which
    // must outlive the choice).
    CatalogueChoice(QWidget* window, const Search::Sources& sources);

    // Shows the sources' list as it is now; the choice stays on a catalogue of the same name, else goes
    // back to the record service.
    void ShowTargets();
    // The chosen catalogue (one of the sources' list), or null for the record service.
    const Catalogue::Target* Chosen() const;

  signals:
    // "公共目录设置…" was chosen (the choice itself stays as it was).
    void EditRequested();

  private:
    void Chose(int index);
    void ShowChoice();

    const Search::Sources& sources_;
    int chosen_ = 0;
    std::string chosenName_;  // of the catalogue chosen, to keep the choice across a new list
    QComboBox* CatalogueBox;
};

}  // namespace MainWindow
