/*
 * Presents a QTableView as a grid whose row numbers count the fixed rows first and whose widths
 * and mouse positions are in twips. Row numbers are shifted by fixedRows_ on the way to and from
 * the model, and widths are kept in twips beside the pixel widths given to the view. Holding and
 * flushing redraws is left to the pacer. Press and release share pressedLeft_, from which a click
 * is recognised.
 */
#include "desktop/FlexGrid.h"

#include "desktop/RedrawPacer.h"
#include "desktop/Twips.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>

namespace Desktop {

FlexGrid::FlexGrid(int fixedRows, QWidget* parent)
    : QTableView(parent), fixedRows_(fixedRows), pacer_(new RedrawPacer({this}, this)) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(Px(285));
    horizontalHeader()->setVisible(fixedRows_ > 0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    // Lets a column be narrower than the minimum the style would otherwise set.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setStretchLastSection(false);
}

int FlexGrid::Rows() const {
    return (model() ? model()->rowCount() : 0) + fixedRows_;
}

// Without a current index this gives fixedRows_, the same number as the first model row.
int FlexGrid::Row() const {
    const QModelIndex current = currentIndex();
    return (current.isValid() ? current.row() : 0) + fixedRows_;
}

// A row outside the model's range is ignored and the current row stays. With one fixed row, row 3
// selects model row 2.
void FlexGrid::SetRow(int row) {
    if (model() && row >= fixedRows_ && row < Rows()) {
        setCurrentIndex(model()->index(row - fixedRows_, 0));
    }
}

void FlexGrid::SetTopRow(int row) {
    if (model() && row >= fixedRows_ && row < Rows()) {
        scrollTo(model()->index(row - fixedRows_, 0), QAbstractItemView::PositionAtTop);
    }
}

void FlexGrid::SetRedraw(bool redraw) {
    if (redraw) {
        pacer_->Release();
    } else {
        pacer_->Hold();
    }
}

void FlexGrid::FlushRedraw() {
    pacer_->Flush();
}

void FlexGrid::SetColumnWidthTwips(int column, int twips) {
    if (column < 0)
        return;
    // Growing fills skipped columns with 0, so ColumnWidthTwips gives 0 for a column whose width
    // was never set here, even while the view shows it.
    if (static_cast<std::size_t>(column) >= widthsTwips_.size())
        widthsTwips_.resize(static_cast<std::size_t>(column) + 1);
    widthsTwips_[static_cast<std::size_t>(column)] = twips;
    setColumnWidth(column, Px(twips));
    setColumnHidden(column, twips == 0);
}

int FlexGrid::ColumnWidthTwips(int column) const {
    return column >= 0 && static_cast<std::size_t>(column) < widthsTwips_.size()
               ? widthsTwips_[static_cast<std::size_t>(column)]
               : 0;
}

int FlexGrid::WidthTwips() const {
    return Twips(width());
}

void FlexGrid::SetSelectionColours(const QColor& background, const QColor& text) {
    QPalette colours = palette();
    // Qt draws with the Inactive group when the window loses activation, so both are set to keep
    // the selected row's look.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, background);
        colours.setColor(group, QPalette::HighlightedText, text);
    }
    setPalette(colours);
}

void FlexGrid::SetTextColour(const QColor& text) {
    QPalette colours = palette();
    colours.setColor(QPalette::Text, text);
    setPalette(colours);
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    // The event's position is relative to the viewport: below a header 25 pixels high, a press at
    // y 10 becomes 35.
    const QPointF at = event->position() + QPointF(viewport()->pos());  // inside the grid, header included
    pressedLeft_ = event->button() == Qt::LeftButton;
    if (pressedLeft_) {
        QTableView::mousePressEvent(event);  // a left click moves the current row first
    } else {
        event->accept();  // a right click leaves the current row where it was
    }
    // Emitted after the base handler, so a slot that reads Row() on a left press sees the pressed
    // row.
    emit MouseDown(event->button(), event->modifiers(), at.x() * kTwipsPerPixel, at.y() * kTwipsPerPixel);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    // Needs a left press seen earlier and a left release still inside the viewport, so dragging
    // out before letting go cancels the click. Worked out before pressedLeft_ is cleared.
    const bool click = pressedLeft_ && event->button() == Qt::LeftButton &&
                       viewport()->rect().contains(event->position().toPoint());
    pressedLeft_ = false;
    QTableView::mouseReleaseEvent(event);
    if (click)
        emit Clicked();
}

}  // namespace Desktop
