// The surface of the popup menu: a frameless, always-on-top tool window without a taskbar entry that
// carries the item strips, the gutter with the items' pictures and check marks, and the frame. Like the
// strips, it draws on a picture of its own that keeps whatever was drawn until it is drawn over.
// Positions are in twips.
#pragma once

#include "controls/KeptPicture.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

class QPainter;

#include <functional>
#include <vector>

namespace Controls {

class MenuStrip;

class FMenu : public QWidget {
    Q_OBJECT

  public:
    static const QColor kBackground;
    static const QColor kFrame;

    // Hidden, with the hidden template strip PP(0) and nothing chosen.
    FMenu();

    // The item chosen by a click, until the menu's timer has delivered it; 0 for none.
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    // The strip with that index (0 is the template), or none.
    MenuStrip* Strip(int index) const;
    // Strips with the template: the items are 1 .. StripCount() - 1.
    int StripCount() const { return static_cast<int>(strips_.size()); }
    // A new strip made from the template, with the next index, shown.
    MenuStrip* NewStrip();

    // Draws `picture` 240 x 240 in the gutter square of the item whose top is `itemTop`.
    void DrawInGutter(int itemTop, const QPixmap& picture);
    // Fills that gutter square with the background.
    void ClearGutter(int itemTop);
    // The outline from (0, 0) to (width - 10, height - 10).
    void DrawFrame();
    // Covers the last frame's right and bottom edges with the background, at the current size.
    void EraseFrameEdges();

    // The check mark: a 16 x 16 tick on the background.
    static const QPixmap& CheckMark();

    // What the surface shows now without its strips.
    QImage Shown() const;

  signals:
    // The surface became the active window.
    void Activated();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The picture, at least as large as the surface and the drawing about to be made.
    QImage& Canvas(int widthPx, int heightPx);
    // Draws on the picture and shows the area again.
    void Paint(const QRect& area, const std::function<void(QPainter&)>& draw);

    int tag_ = 0;
    std::vector<MenuStrip*> strips_;
    KeptPicture canvas_;
};

}  // namespace Controls
