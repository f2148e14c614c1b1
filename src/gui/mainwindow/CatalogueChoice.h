// Where the single search asks, chosen in the tab strip's row beside the acquisition boxes: "检索服务器"
// (the record service, the default), one of the cataloguer's public catalogues, or "公共目录设置…",
// which asks for the list's dialog. It holds the list the batch run's fallback reads too.
#pragma once

#include "catalogue/Target.h"

#include <QObject>

#include <vector>

class QComboBox;
class QWidget;

namespace MainWindow {

class CatalogueChoice : public QObject {
    Q_OBJECT

  public:
    // Places the box on `window`, the record service chosen and no catalogue listed.
    explicit CatalogueChoice(QWidget* window);

    const std::vector<Catalogue::Target>& Targets() const { return targets_; }
    // A new list; the choice stays on a catalogue of the same name, else goes back to the record service.
    void SetTargets(std::vector<Catalogue::Target> targets);
    // The chosen catalogue, or null for the record service.
    const Catalogue::Target* Chosen() const;

  signals:
    // "公共目录设置…" was chosen (the choice itself stays as it was).
    void EditRequested();
    // The list of targets was set anew.
    void TargetsChanged();

  private:
    void Chose(int index);
    void ShowChoice();

    std::vector<Catalogue::Target> targets_;
    int chosen_ = 0;
    QComboBox* CatalogueBox;
};

}  // namespace MainWindow
