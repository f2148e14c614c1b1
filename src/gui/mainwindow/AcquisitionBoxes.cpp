#include "mainwindow/AcquisitionBoxes.h"

#include "desktop/Controls.h"
#include "desktop/Placement.h"

#include <QCheckBox>

namespace MainWindow {

AcquisitionBoxes::AcquisitionBoxes(QWidget* window) : QObject(window) {
    using Desktop::Named;
    using Desktop::Place;
    Check1 = Named(new QCheckBox(QStringLiteral("无标准时接收采访"), window), QStringLiteral("Check1"));
    Place(Check1, {4020, 60, 1875, 195});
    Desktop::SetTextColour(Check1, QColor(0, 0, 255));
    Check1->setChecked(true);
    Check1->setToolTip(QStringLiteral("该功能仅支持ISBN作为条件检索"));
    Check2 = Named(new QCheckBox(QStringLiteral("仅接收采访数据"), window), QStringLiteral("Check2"));
    Place(Check2, {5880, 60, 1815, 195});
    connect(Check1, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            Check2->setChecked(false);
    });
    connect(Check2, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            Check1->setChecked(false);
    });
}

void AcquisitionBoxes::SetChoice(const Search::AcquisitionChoice& choice) {
    // The second after the first: the two exclude each other, so the one set last wins.
    Check1->setChecked(choice.acceptWithoutStandard);
    Check2->setChecked(choice.acquisitionOnly && !choice.acceptWithoutStandard);
}

Search::AcquisitionChoice AcquisitionBoxes::Choice() const {
    return {Check1->isChecked(), Check2->isChecked()};
}

}  // namespace MainWindow
