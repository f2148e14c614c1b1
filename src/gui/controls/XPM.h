// The program's own popup menu. A host fills it once with Add and AddLine, pops it up with ShowMenu and
// hears the chosen item through Click. Everything the user sees is on the surface FMenu, which the
// first operation creates; the control's timer closes the menu as soon as the surface is no longer the
// active window and delivers a click made on it. Positions and sizes are in twips.
//
// An item is named by its index, 1 for the first one added; 0 names the hidden template strip, whose
// colours and font new items take over. An index that names no strip changes nothing, and the getters
// give no value for it.
#pragma once

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

class QColor;
class QTimer;

namespace Controls {

class FMenu;
class MenuStrip;

// Where a menu of `size` opens at the pointer: its top-left corner at the pointer, to the left of the
// pointer when it would cross the right edge of `screen`, above it when it would cross the bottom edge,
// and never above the top edge. The left edge is not held back. All in twips.
QPoint MenuPlaceAtPointer(QPoint pointer, QSize size, const QRect& screen);

class XPM : public QObject {
    Q_OBJECT

  public:
    explicit XPM(QObject* parent = nullptr);
    ~XPM() override;

    // The top of the next item to be added; 0 before the first.
    int Mytop() const { return mytop_; }
    void SetMytop(int top) { mytop_ = top; }
    // The surface's width: the widest caption so far plus 660; 0 before the first Add.
    float MaxWidth() const { return maxWidth_; }
    void SetMaxWidth(float width) { maxWidth_ = width; }
    // The item last chosen.
    int ClickIndex() const { return clickIndex_; }
    void SetClickIndex(int index) { clickIndex_ = index; }

    // Appends an item; a null picture gives none.
    void Add(const QString& caption, const QPixmap& picture = QPixmap());
    // A 30-twip gap before the next item. Throws std::overflow_error when the top would overflow.
    void AddLine();
    // Lays out and shows the menu: at the pointer with `atPointer`, else with its top-left corner at the
    // screen position (x, y).
    void ShowMenu(bool atPointer, int x, int y);
    // Hides the menu without an event.
    void HideMenu();
    // Discards the surface with every item and sets the counters back to 0.
    void UnLoadMenu();

    std::optional<QString> GetCaption(int index);
    void SetCaption(int index, const QString& caption);
    void SetEnabled(int index, bool mode);
    std::optional<bool> GetEnabled(int index);
    void SetCheck(int index, bool mode);
    std::optional<bool> GetCheck(int index);
    int GetCount();
    void SetPicture(int index, const QPixmap& picture);
    void ForeColor(int index, const QColor& colour);
    void FontBold(int index, bool mode);
    void FontItalic(int index, bool mode);
    void FontStrikethru(int index, bool mode);
    void FontUnderline(int index, bool mode);
    // Redraws the item's caption in its colour and font where it rests.
    void PrintChange(int index);

    // The surface, made when there is none yet.
    FMenu& Surface();
    // Whether the menu is up.
    bool IsUp() const;

  signals:
    void Click(int clickIndex);

  private:
    MenuStrip* Strip(int index);
    // Widens the menu for a caption, as an item's caption is measured in the surface's font.
    void Widen(const QString& caption);
    void SetFontFlag(int index, void (QFont::*set)(bool), bool mode);
    void Chosen(int index);
    void Tick();

    int mytop_ = 0;
    float maxWidth_ = 0;
    int clickIndex_ = 0;
    QPointer<FMenu> surface_;
    QTimer* Timer1;
    // Whether the surface has been the active window since it was last shown, and the ticks waited
    // for that to happen.
    bool activated_ = false;
    int ticksWaited_ = 0;
    // The window that was active when the menu was shown.
    QPointer<QWidget> returnFocusTo_;
};

}  // namespace Controls
