// The table of the main window's grids: rows numbered from 0 with the fixed (header) rows counted, widths
// in twips, a current row that a left click or the keyboard moves and a right click leaves alone, and
// mouse-down positions in twips inside the grid.
#pragma once

#include <QColor>
#include <QTableView>

#include <vector>

namespace Controls {

class RedrawPacer;

class FlexGrid : public QTableView {
    Q_OBJECT

  public:
    // `fixedRows`: 1 when the model's header stands as row 0, 0 when the grid has no header row.
    explicit FlexGrid(int fixedRows, QWidget* parent = nullptr);

    int FixedRows() const { return fixedRows_; }
    // Total rows, fixed rows included.
    int Rows() const;
    // The current row in grid numbering; the first non-fixed row when nothing was chosen yet.
    int Row() const;
    void SetRow(int row);
    // Scrolls so that `row` is the first visible non-fixed row.
    void SetTopRow(int row);
    // No repainting while false; true repaints once (at most once a frame while rows keep coming).
    void SetRedraw(bool redraw);
    // Repaints now what a paced redraw has not painted yet.
    void FlushRedraw();

    void SetColumnWidthTwips(int column, int twips);
    int ColumnWidthTwips(int column) const;
    int WidthTwips() const;

    // The colours of selected cells.
    void SetSelectionColours(const QColor& background, const QColor& text);
    // The colour of every cell's text.
    void SetTextColour(const QColor& text);

  signals:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, double xTwips, double yTwips);
    void Clicked();
    // A double click anywhere on the grid, a row or not.
    void DoubleClicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void updateGeometries() override;

  private:
    int fixedRows_;
    RedrawPacer* pacer_;
    std::vector<int> widthsTwips_;
    bool pressedLeft_ = false;
};

}  // namespace Controls
