/*
 * Builds a popup menu out of strips stacked on one surface and polls that surface with a timer
 * while the menu is up. Adding items advances a running top and widens the menu; ShowMenu turns
 * both into the surface's size. A chosen strip only leaves its index in the surface's tag and
 * hides the surface. The next tick finds the tag, puts the menu to rest and emits Click, so a
 * click and a dismissal end on the same path.
 */
#include "controls/XPM.h"

#include "controls/FMenu.h"
#include "controls/MenuStrip.h"
#include "desktop/Twips.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QScreen>
#include <QTimer>

#include <limits>
#include <stdexcept>

namespace Controls {

namespace {

using Desktop::Px;

constexpr int kFirstTop = 20;
constexpr int kLineGap = 30;
constexpr int kTickMs = 100;
// A window system may take a moment to hand the surface the focus; until it has, the menu waits this
// many ticks before it counts as dismissed.
constexpr int kTicksToWaitForActivation = 10;

}  // namespace

// With a screen from 0 to 15360, a menu 2000 wide at x = 15000 opens at 13000; one that ends
// exactly on the edge is not moved. The top is checked last because moving a tall menu up can take
// it past the screen's top.
QPoint MenuPlaceAtPointer(QPoint pointer, QSize size, const QRect& screen) {
    int left = pointer.x();
    int top = pointer.y();
    if (left + size.width() > screen.x() + screen.width())
        left -= size.width();
    if (top + size.height() > screen.y() + screen.height())
        top -= size.height();
    if (top < screen.y())
        top = screen.y();
    return {left, top};
}

XPM::XPM(QObject* parent) : QObject(parent), Timer1(new QTimer(this)) {
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTickMs);
    connect(Timer1, &QTimer::timeout, this, &XPM::Tick);
}

// The surface has no parent to delete it. Had it been destroyed elsewhere, the QPointer would be
// null and the delete would do nothing.
XPM::~XPM() {
    delete surface_.data();
}

FMenu& XPM::Surface() {
    if (!surface_) {
        surface_ = new FMenu();
        connect(surface_, &FMenu::Activated, this, [this] { activated_ = true; });
    }
    return *surface_;
}

bool XPM::IsUp() const {
    return surface_ && surface_->isVisible();
}

// An index outside the range of a short is turned away before a surface is made for it; other
// lookups create the surface if need be.
MenuStrip* XPM::Strip(int index) {
    if (index < std::numeric_limits<short>::min() || index > std::numeric_limits<short>::max())
        return nullptr;
    return Surface().Strip(index);
}

// The width only grows: replacing the longest caption by a shorter one leaves the menu as wide as
// before. A caption of 1200 twips asks for 1860.
void XPM::Widen(const QString& caption) {
    const QFontMetrics metrics(Surface().font());
    const float width = static_cast<float>(Desktop::Twips(metrics.horizontalAdvance(caption)) + 660);
    if (width > maxWidth_)
        maxWidth_ = width;
}

void XPM::Add(const QString& caption, const QPixmap& picture) {
    FMenu& surface = Surface();
    // A top of 0 stands for an empty menu. After a leading AddLine it is already 30, so the first
    // item then goes there and not at 20.
    if (mytop_ == 0)
        mytop_ = kFirstTop;
    MenuStrip* strip = surface.NewStrip();
    connect(strip, &MenuStrip::Chosen, this, &XPM::Chosen);
    // Kept because mytop_ moves on below, while the picture belongs beside this item.
    const int top = mytop_;
    strip->move(Px(MenuStrip::kLeftTwips), Px(top));
    strip->SetCaption(caption);
    if (mytop_ <= std::numeric_limits<int>::max() - MenuStrip::kHeightTwips)
        mytop_ += MenuStrip::kHeightTwips;
    strip->DrawCaption(strip->TextColour(), strip->CaptionLeftTwips(), strip->CaptionTopTwips());
    Widen(caption);
    if (!picture.isNull())
        surface.DrawInGutter(top, picture);
}

void XPM::AddLine() {
    // Tested before adding, since overflow of a signed int is undefined.
    if (mytop_ > std::numeric_limits<int>::max() - kLineGap)
        throw std::overflow_error("the menu's next top would overflow");
    mytop_ += kLineGap;
}

void XPM::ShowMenu(bool atPointer, int x, int y) {
    FMenu& surface = Surface();
    const QPoint pointer = QCursor::pos();
    // The old frame edges are erased while the surface still has its old size; the new frame is
    // drawn at the end, once the size is final.
    surface.EraseFrameEdges();
    // Added as a double so that a top near the limit of int does not overflow.
    surface.resize(Px(maxWidth_), Px(static_cast<double>(mytop_) + 10));
    // Starts at 1 to leave out the template strip.
    for (int index = 1; index < surface.StripCount(); ++index) {
        MenuStrip* strip = surface.Strip(index);
        strip->resize(Px(Desktop::Twips(surface.width()) - 380), strip->height());
    }
    QPoint place(x, y);
    if (atPointer) {
        const QScreen* screen = QGuiApplication::screenAt(pointer);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
        place = MenuPlaceAtPointer({Desktop::Twips(pointer.x()), Desktop::Twips(pointer.y())},
                                   {Desktop::Twips(surface.width()), Desktop::Twips(surface.height())},
                                   {Desktop::Twips(area.x()), Desktop::Twips(area.y()),
                                    Desktop::Twips(area.width()), Desktop::Twips(area.height())});
    }
    surface.move(Px(place.x()), Px(place.y()));
    // Reset before the surface is shown, so that an activation during showing counts for this
    // opening.
    activated_ = false;
    ticksWaited_ = 0;
    // When the menu is reopened while it is itself active, the window remembered earlier is kept;
    // otherwise focus would be handed back to the menu.
    if (QApplication::activeWindow() != &surface)
        returnFocusTo_ = QApplication::activeWindow();
    surface.show();
    surface.raise();
    surface.activateWindow();
    Timer1->start();
    surface.DrawFrame();
}

void XPM::HideMenu() {
    if (surface_)
        surface_->hide();
    Timer1->stop();
}

// Deletion is deferred because a host may call this from a handler while the surface's own code is
// still running. Clearing the pointer at once lets the next Add build a fresh surface.
void XPM::UnLoadMenu() {
    Timer1->stop();
    if (surface_) {
        surface_->hide();
        surface_->deleteLater();
        surface_ = nullptr;
    }
    mytop_ = 0;
    maxWidth_ = 0;
    clickIndex_ = 0;
}

std::optional<QString> XPM::GetCaption(int index) {
    if (const MenuStrip* strip = Strip(index))
        return strip->Caption();
    return std::nullopt;
}

void XPM::SetCaption(int index, const QString& caption) {
    if (MenuStrip* strip = Strip(index)) {
        strip->SetCaption(caption);
        strip->Redraw();
    }
    Widen(caption);  // also for an item that is not there
}

void XPM::SetEnabled(int index, bool mode) {
    MenuStrip* strip = Strip(index);
    if (!strip)
        return;
    strip->setEnabled(mode);
    if (mode) {
        // Enabling takes the template's colour, so a colour set earlier with ForeColor is not
        // brought back.
        strip->SetTextColour(Surface().Strip(0)->TextColour());
        strip->Redraw();
    } else {
        strip->DrawDisabled();
    }
}

std::optional<bool> XPM::GetEnabled(int index) {
    if (const MenuStrip* strip = Strip(index))
        return strip->isEnabled();
    return std::nullopt;
}

// Check mark and picture share the gutter beside the item, so unchecking also wipes a picture
// drawn there.
void XPM::SetCheck(int index, bool mode) {
    MenuStrip* strip = Strip(index);
    if (!strip)
        return;
    strip->SetChecked(mode);
    const int top = Desktop::Twips(strip->y());
    if (mode)
        Surface().DrawInGutter(top, FMenu::CheckMark());
    else
        Surface().ClearGutter(top);
}

std::optional<bool> XPM::GetCheck(int index) {
    if (const MenuStrip* strip = Strip(index))
        return strip->Checked();
    return std::nullopt;
}

int XPM::GetCount() {
    return Surface().StripCount() - 1;
}

// A null picture is ignored and does not remove the present one. The gutter is cleared first so
// that the old picture cannot show through.
void XPM::SetPicture(int index, const QPixmap& picture) {
    MenuStrip* strip = Strip(index);
    if (!strip || picture.isNull())
        return;
    const int top = Desktop::Twips(strip->y());
    Surface().ClearGutter(top);
    Surface().DrawInGutter(top, picture);
}

void XPM::ForeColor(int index, const QColor& colour) {
    if (MenuStrip* strip = Strip(index)) {
        strip->SetTextColour(colour);
        strip->Redraw();
    }
}

void XPM::SetFontFlag(int index, void (QFont::*set)(bool), bool mode) {
    if (MenuStrip* strip = Strip(index)) {
        // font() gives a constant reference, so the flag is set on a copy and the copy handed back
        // to the strip.
        QFont font = strip->font();
        (font.*set)(mode);
        strip->setFont(font);
        strip->Redraw();
    }
}

void XPM::FontBold(int index, bool mode) {
    SetFontFlag(index, &QFont::setBold, mode);
}
void XPM::FontItalic(int index, bool mode) {
    SetFontFlag(index, &QFont::setItalic, mode);
}
void XPM::FontStrikethru(int index, bool mode) {
    SetFontFlag(index, &QFont::setStrikeOut, mode);
}
void XPM::FontUnderline(int index, bool mode) {
    SetFontFlag(index, &QFont::setUnderline, mode);
}

void XPM::PrintChange(int index) {
    if (MenuStrip* strip = Strip(index))
        strip->Redraw();
}

void XPM::Chosen(int index) {
    if (!surface_)
        return;
    if (MenuStrip* strip = surface_->Strip(index))
        strip->Redraw();
    surface_->SetTag(index);
    surface_->hide();  // the timer delivers the click
    // The window the menu was opened over has the focus again, as after any menu.
    if (returnFocusTo_ && returnFocusTo_->isVisible())
        returnFocusTo_->activateWindow();
}

// While the surface is the active window there is nothing to do. Otherwise the menu has been
// chosen from, has lost the focus or has never had it, and only the last case is given time.
void XPM::Tick() {
    if (!surface_) {
        Timer1->stop();
        return;
    }
    if (surface_->isVisible() && QApplication::activeWindow() == surface_) {
        activated_ = true;
        return;
    }
    const int chosen = surface_->Tag();
    // Nine ticks return here and the tenth goes on, so a menu that never becomes active closes
    // after about a second at 100 ms a tick.
    if (chosen == 0 && !activated_ && surface_->isVisible() && ++ticksWaited_ < kTicksToWaitForActivation)
        return;  // not yet made active by the window system
    // Everything is put to rest before the host hears of the click: the host may open a question whose
    // event loop runs this timer again.
    surface_->SetTag(0);
    surface_->hide();
    Timer1->stop();
    // A tag of 0 means dismissed without a choice, and no signal is sent. Nothing is touched after
    // the emit, as the handler may unload the menu.
    if (chosen != 0) {
        clickIndex_ = chosen;
        emit Click(clickIndex_);
    }
}

}  // namespace Controls
