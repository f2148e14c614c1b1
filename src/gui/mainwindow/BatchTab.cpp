#include "mainwindow/BatchTab.h"

#include "controls/FlexGrid.h"
#include "desktop/Controls.h"
#include "desktop/Look.h"
#include "desktop/Placement.h"
#include "mainwindow/IsbnList.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace MainWindow {

using Desktop::Named;
using Desktop::Place;
using Desktop::TwipsBox;

BatchTab::BatchTab(QWidget* page) : QObject(page) {
    const std::array<QColor, 2> listColours = {QColor(0, 128, 0), QColor(192, 64, 0)};
    const std::array<TwipsBox, 2> listPlaces = {TwipsBox{120, 360, 2115, 855},
                                                TwipsBox{6060, 360, 2115, 855}};
    for (std::size_t i = 0; i < 2; ++i) {
        isbnLists_[i] = new IsbnList(this);
        auto* grid = Named(new Controls::FlexGrid(0, page), QStringLiteral("ISBNGrid1_%1").arg(i));
        Place(grid, listPlaces[i]);
        grid->setModel(isbnLists_[i]);
        grid->SetTextColour(listColours[i]);
        grid->SetSelectionColours(Desktop::kSelectionBackground, listColours[i]);
        grid->setProperty("index", static_cast<int>(i));
        ISBNGrid1[i] = grid;
    }
    const std::array<std::pair<const char16_t*, TwipsBox>, 6> buttons = {{
        {u"加载ISBN", {2280, 420, 1215, 375}},
        {u"清空数据", {3540, 420, 1215, 375}},
        {u"导出MARC", {4800, 420, 1215, 375}},
        {u"开始批套", {2280, 840, 1215, 375}},
        {u"暂停套录", {3540, 840, 1215, 375}},
        {u"导出未命中", {4800, 840, 1215, 375}},
    }};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto* b = Named(new QPushButton(QString::fromUtf16(buttons[i].first), page),
                        QStringLiteral("CmdBat_%1").arg(i));
        b->setAutoDefault(false);
        b->setProperty("index", static_cast<int>(i));
        Place(b, buttons[i].second);
        CmdBat[i] = b;
    }
    connect(CmdBat[2], &QPushButton::clicked, this, &BatchTab::ExportClicked);
    CmdBat[3]->setEnabled(false);
    CmdBat[4]->setEnabled(false);

    // The progress bar's place; the bar itself stays hidden until a batch runs.
    Bar1 = Named(new QWidget(page), QStringLiteral("Bar1"));
    Place(Bar1, {2280, 1260, 3735, 255});
    Bar1->hide();

    const std::array<std::pair<const char16_t*, TwipsBox>, 2> counts = {{
        {u"ISBN:100000条", {180, 1320, 1815, 255}},
        {u"NOTFOUND:100000条", {6240, 1320, 1815, 255}},
    }};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        auto* label =
            Named(new QLabel(QString::fromUtf16(counts[i].first), page), QStringLiteral("Label4_%1").arg(i));
        Place(label, counts[i].second);
        label->setAlignment(Qt::AlignCenter);
        label->hide();
        Label4[i] = label;
    }
    Label5 = Named(new QLabel(page), QStringLiteral("Label5"));
    Place(Label5, {2760, 5220, 2715, 195});
    Label5->setAlignment(Qt::AlignCenter);

    Timer1 = Named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(100);
}

void BatchTab::InitialiseColumns() {
    for (Controls::FlexGrid* list : ISBNGrid1)
        list->SetColumnWidthTwips(0, Desktop::PlaceOf(list).width - 400);
}

}  // namespace MainWindow
