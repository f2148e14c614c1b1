// The two acquisition check boxes in the tab strip's row, Check1 "无标准时接收采访" and Check2
// "仅接收采访数据": they exclude each other, and every request reads their choice anew.
#pragma once

#include "search/AcquisitionChoice.h"

#include <QObject>

class QCheckBox;
class QWidget;

namespace MainWindow {

class AcquisitionBoxes : public QObject {
    Q_OBJECT

  public:
    // Places both boxes on `window`.
    explicit AcquisitionBoxes(QWidget* window);

    // The boxes as they are now.
    Search::AcquisitionChoice Choice() const;
    // Sets them (a run put back goes on with the choice it was searched with).
    void SetChoice(const Search::AcquisitionChoice& choice);

  private:
    QCheckBox* Check1;
    QCheckBox* Check2;
};

}  // namespace MainWindow
