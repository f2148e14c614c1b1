// The popup menu: its layout in twips, its operations and their failure rule, the pixels of hover,
// disabled items and check marks, and the way a click or another window ends it.
#include "controls/FMenu.h"
#include "controls/MenuStrip.h"
#include "controls/XPM.h"
#include "desktop/Twips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using Controls::FMenu;
using Controls::MenuStrip;
using Controls::XPM;
using Desktop::Px;

// The captions of the main window's menu, with a gap after each of the first three.
const QStringList kCaptions = {QStringLiteral("删除该条数据"), QStringLiteral("复制丹诚粘贴格式"),
                               QStringLiteral("复制金盘粘贴格式"), QStringLiteral("访问Orvane主页")};

// Fills `menu` as the main window does and gives Mytop before each Add.
std::vector<int> FillLikeTheMainWindow(XPM& menu) {
    // Mytop is 0 while the menu is empty, yet the first item goes to 20, hence the substitution.
    // After that, each Add moves the top by 360 and each AddLine by 30.
    std::vector<int> tops;
    for (int i = 0; i < kCaptions.size(); ++i) {
        tops.push_back(menu.Mytop() == 0 ? 20 : menu.Mytop());
        menu.Add(kCaptions[i]);
        if (i + 1 < kCaptions.size())
            menu.AddLine();
    }
    return tops;
}

// Measures with the surface's own font, so the expected width follows whatever font the machine
// provides. The caption width is turned from pixels into twips before the fixed 660 is added.
float WidestCaptionPlus660(XPM& menu, const QStringList& captions) {
    const QFontMetrics metrics(menu.Surface().font());
    int widest = 0;
    for (const QString& caption : captions)
        widest = std::max(widest, metrics.horizontalAdvance(caption));
    return static_cast<float>(Desktop::Twips(widest) + 660);
}

// Hands the event straight to the widget, so a position outside it can be delivered too, as
// happens while a widget holds the mouse. sendEvent returns after the handling, and the result can
// be checked at once.
void MoveOn(QWidget* widget, QPointF at) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Whether some pixel of the image is within `slack` of the colour in every channel.
bool Holds(const QImage& image, const QColor& colour, int slack = 0) {
    // Stops at the first match. A slack above 0 is for text, whose smoothed edges may leave few
    // pixels in the pure colour.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= slack &&
                std::abs(pixel.green() - colour.green()) <= slack &&
                std::abs(pixel.blue() - colour.blue()) <= slack)
                return true;
        }
    }
    return false;
}

// The leftmost and topmost pixel that is not the strip's background.
QPoint FirstInk(const QImage& image) {
    // Starts just past the lower right corner, so an image without ink gives (width, height). The
    // two coordinates are minimised separately and may come from different pixels.
    QPoint first(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != MenuStrip::kBackground) {
                first.setX(std::min(first.x(), x));
                first.setY(std::min(first.y(), y));
            }
    return first;
}

TEST(XPM, TheMainWindowsMenuIsLaidOutInTwipsAsDescribed) {
    XPM menu;
    // An item of 360 and a gap of 30 make steps of 390: 20, 410, 800, 1190. No gap follows the
    // last item, so the next top is 1190 + 360 = 1550.
    EXPECT_EQ(FillLikeTheMainWindow(menu), (std::vector<int>{20, 410, 800, 1190}));
    EXPECT_EQ(menu.Mytop(), 1550);
    EXPECT_FLOAT_EQ(menu.MaxWidth(), WidestCaptionPlus660(menu, kCaptions));
    menu.ShowMenu(false, 1500, 3000);
    FMenu& surface = menu.Surface();
    // The height is the next top plus 10: 1550 + 10 = 1560 twips.
    EXPECT_EQ(surface.height(), Px(1560));
    EXPECT_EQ(surface.width(), Px(menu.MaxWidth()));
    EXPECT_EQ(surface.pos(), QPoint(Px(1500), Px(3000)));
    EXPECT_EQ(menu.GetCount(), 4);
    const int tops[] = {20, 410, 800, 1190};
    // Items are counted from 1 and the array from 0. A strip starts at 360 and is 380 narrower
    // than the surface, which leaves 20 twips free on the right. The width is taken back from the
    // surface's pixels, because converting MaxWidth to whole pixels may have rounded it.
    for (int index = 1; index <= 4; ++index) {
        const MenuStrip* strip = surface.Strip(index);
        EXPECT_EQ(strip->geometry(),
                  QRect(Px(360), Px(tops[index - 1]), Px(Desktop::Twips(surface.width()) - 380), Px(360)))
            << index;
        EXPECT_EQ(menu.GetCaption(index), kCaptions[index - 1]);
    }
    // The frame, and the gutter showing the surface's background.
    const QImage shown = surface.Shown();
    EXPECT_EQ(shown.pixelColor(0, shown.height() / 2), FMenu::kFrame);
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, 0), FMenu::kFrame);
    // 300 twips lies left of the strips, which begin at 360, and at half height it is clear of the
    // frame.
    EXPECT_EQ(shown.pixelColor(Px(300), shown.height() / 2), FMenu::kBackground);
    menu.HideMenu();
}

TEST(XPM, AnEmptyMenuIsTenTwipsHighAndAnItemAddedAfterShowingTakesItsPlaceNextTime) {
    XPM menu;
    // Nothing was added, so the next top is still 0 and only the extra 10 twips of height remain.
    menu.ShowMenu(false, 0, 0);
    EXPECT_EQ(menu.Surface().height(), Px(10));
    EXPECT_FLOAT_EQ(menu.MaxWidth(), 0);
    menu.HideMenu();
    // Both items are added while the menu is hidden. The next ShowMenu has to work out the size
    // again: 20 for the first top, two items of 360 without a gap, and 10 below.
    menu.Add(QStringLiteral("一"));
    menu.Add(QStringLiteral("很长很长的第二项"));
    menu.ShowMenu(false, 0, 0);
    EXPECT_EQ(menu.Surface().height(), Px(20 + 720 + 10));
    EXPECT_FLOAT_EQ(menu.MaxWidth(),
                    WidestCaptionPlus660(menu, {QStringLiteral("一"), QStringLiteral("很长很长的第二项")}));
    menu.HideMenu();
}

TEST(XPM, OperationsOnMissingItemsChangeNothingAndGiveNoValue) {
    XPM menu;
    menu.Add(QStringLiteral("甲"));
    menu.Add(QStringLiteral("乙"));
    menu.Add(QStringLiteral("丙"));
    EXPECT_EQ(menu.GetCount(), 3);
    // 4 is the first index past the three items, -1 and the smallest int are below the range, and
    // 40000 would not fit a signed 16-bit number.
    for (const int index : {4, -1, 40000, std::numeric_limits<int>::min()}) {
        menu.SetEnabled(index, false);
        menu.SetCheck(index, true);
        menu.ForeColor(index, Qt::red);
        menu.FontBold(index, true);
        menu.PrintChange(index);
        menu.SetPicture(index, FMenu::CheckMark());
        EXPECT_EQ(menu.GetCaption(index), std::nullopt) << index;
        EXPECT_EQ(menu.GetEnabled(index), std::nullopt) << index;
        EXPECT_EQ(menu.GetCheck(index), std::nullopt) << index;
    }
    // Setters on a missing index must not create an item either.
    EXPECT_EQ(menu.GetCount(), 3);
    // A caption for a missing item still widens the menu.
    const QString wide = QStringLiteral("一个比任何一项都宽得多的标题");
    // The width grows even though there is no strip to take the caption. The text is longer than
    // the three item captions, so it alone decides the expected width.
    menu.SetCaption(9, wide);
    EXPECT_FLOAT_EQ(menu.MaxWidth(), WidestCaptionPlus660(menu, {wide}));
    EXPECT_EQ(menu.GetCaption(9), std::nullopt);
    // The setters and getters of an item that is there.
    menu.SetCaption(2, QStringLiteral("乙二"));
    EXPECT_EQ(menu.GetCaption(2), QStringLiteral("乙二"));
    menu.SetEnabled(2, false);
    EXPECT_EQ(menu.GetEnabled(2), false);
    // Item 1 is read as well, to show that checking item 3 leaves its neighbours unchecked.
    menu.SetCheck(3, true);
    EXPECT_EQ(menu.GetCheck(3), true);
    EXPECT_EQ(menu.GetCheck(1), false);

    // UnLoadMenu starts again from nothing.
    menu.SetClickIndex(2);
    // A click index of 2 was set just before, so the 0 expected below can only come from the
    // unloading. The next item added is number 1 again and sits at 20.
    menu.UnLoadMenu();
    EXPECT_EQ(menu.Mytop(), 0);
    EXPECT_FLOAT_EQ(menu.MaxWidth(), 0);
    EXPECT_EQ(menu.ClickIndex(), 0);
    EXPECT_EQ(menu.GetCount(), 0);
    menu.Add(QStringLiteral("丁"));
    EXPECT_EQ(menu.GetCount(), 1);
    EXPECT_EQ(menu.GetCaption(1), QStringLiteral("丁"));
    EXPECT_EQ(menu.Surface().Strip(1)->y(), Px(20));

    // Only a gap can overflow the next top, and that reaches the caller.
    menu.SetMytop(std::numeric_limits<int>::max() - 10);
    EXPECT_THROW(menu.AddLine(), std::overflow_error);
}

TEST(XPM, HoverHighlightsUntilThePointerLeavesAndLeavesTheCaptionShifted) {
    XPM menu;
    FillLikeTheMainWindow(menu);
    menu.ShowMenu(false, 0, 0);
    MenuStrip* strip = menu.Surface().Strip(2);
    // Taken before the pointer arrives, because hovering moves the caption and this is the
    // position later compared against.
    const QPoint atRest = FirstInk(strip->Shown());

    // Three pixels inside the right edge still counts as being on the strip. The samples that
    // follow lie to the right of the caption or left of it, where no text covers the highlight.
    // The outline is inset, so the corner (0, 0) keeps the background.
    MoveOn(strip, QPointF(strip->width() - 3, strip->height() / 2.0));
    QImage shown = strip->Shown();
    EXPECT_EQ(shown.pixelColor(strip->width() - 6, strip->height() / 2), MenuStrip::kHoverFill);
    EXPECT_EQ(shown.pixelColor(Px(20), strip->height() / 2), MenuStrip::kHoverOutline);
    EXPECT_EQ(shown.pixelColor(strip->width() - 2, strip->height() / 2), MenuStrip::kHoverOutline);
    EXPECT_EQ(shown.pixelColor(0, 0), MenuStrip::kBackground);
    // While highlighted, the strip holds the mouse. That is how it still gets the move that takes
    // the pointer outside and can end its own highlight.
    EXPECT_EQ(QWidget::mouseGrabber(), strip);

    // Five pixels past the right edge: the highlight must go and the mouse be released, or other
    // widgets would get no pointer events. The caption remains 20 twips to the right and 20 down.
    MoveOn(strip, QPointF(strip->width() + 5, strip->height() / 2.0));
    shown = strip->Shown();
    EXPECT_FALSE(Holds(shown, MenuStrip::kHoverFill));
    EXPECT_EQ(FirstInk(shown), atRest + QPoint(Px(20), Px(20)));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // Redrawing the item puts the caption back where it was before the first hover.
    menu.PrintChange(2);
    EXPECT_EQ(FirstInk(strip->Shown()), atRest);
    menu.HideMenu();
}

TEST(XPM, DisabledItemsLookSunkenIgnoreThePointerAndComeBackBlack) {
    XPM menu;
    FillLikeTheMainWindow(menu);
    // Red is set first so that its loss can be seen, both while the item is disabled and after it
    // is enabled again.
    menu.ForeColor(1, Qt::red);
    menu.ShowMenu(false, 0, 0);
    MenuStrip* strip = menu.Surface().Strip(1);
    menu.SetEnabled(1, false);
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    // A sunken caption consists of white and grey text. White is no colour of an enabled strip, as
    // the check after enabling shows, so finding it here is telling.
    EXPECT_TRUE(Holds(strip->Shown(), Qt::white));
    EXPECT_TRUE(Holds(strip->Shown(), grey, 10));
    EXPECT_FALSE(Holds(strip->Shown(), Qt::red, 40));

    QSignalSpy clicks(&menu, &XPM::Click);
    MoveOn(strip, QPointF(strip->width() / 2.0, strip->height() / 2.0));
    // A click on an enabled item would hide the menu, so its still being visible shows that the
    // click was ignored.
    QTest::mouseClick(strip, Qt::LeftButton);
    EXPECT_FALSE(Holds(strip->Shown(), MenuStrip::kHoverFill));
    EXPECT_TRUE(menu.Surface().isVisible());

    menu.SetEnabled(1, true);  // black again: the red is gone
    EXPECT_FALSE(Holds(strip->Shown(), Qt::white));
    EXPECT_FALSE(Holds(strip->Shown(), Qt::red, 40));
    EXPECT_TRUE(Holds(strip->Shown(), Qt::black, 40));
    menu.HideMenu();
    // Clicks are delivered by a timer after the menu is hidden. Checking the count at once would
    // miss one that arrives late.
    QTest::qWait(150);
    EXPECT_EQ(clicks.count(), 0);
}

TEST(XPM, CheckMarkAndPictureShareTheGutterSquare) {
    XPM menu;
    QPixmap blue(16, 16);
    blue.fill(QColor(0, 0, 200));
    menu.Add(QStringLiteral("甲"), blue);
    menu.Add(QStringLiteral("乙"));
    menu.ShowMenu(false, 0, 0);
    const FMenu& surface = menu.Surface();
    // The item's top is 20, and the square sits 60 further down with 60 left below it: 60 + 240 +
    // 60 = 360. It ends at 300 on the right, short of the strip at 360, so caption ink cannot be
    // mistaken for the tick.
    const QRect square(Px(60), Px(20 + 60), Px(240), Px(240));
    EXPECT_TRUE(Holds(surface.Shown().copy(square), QColor(0, 0, 200)));

    menu.SetCheck(1, true);  // the tick replaces the picture
    EXPECT_FALSE(Holds(surface.Shown().copy(square), QColor(0, 0, 200)));
    EXPECT_TRUE(Holds(surface.Shown().copy(square), Qt::black, 60));

    // Removing the check does not bring the picture back; it has to be set again, as is done
    // further down.
    menu.SetCheck(1, false);  // and leaves the square empty
    const QImage empty = surface.Shown().copy(square);
    EXPECT_FALSE(Holds(empty, Qt::black, 60));
    EXPECT_FALSE(Holds(empty, QColor(0, 0, 200)));

    menu.SetPicture(1, blue);
    EXPECT_TRUE(Holds(surface.Shown().copy(square), QColor(0, 0, 200)));
    // A picture put into the square does not count as a check.
    EXPECT_EQ(menu.GetCheck(1), false);
    menu.HideMenu();
}

TEST(XPM, AClickHidesTheMenuAndTheTimerDeliversItOnce) {
    XPM menu;
    FillLikeTheMainWindow(menu);
    QSignalSpy clicks(&menu, &XPM::Click);
    menu.ShowMenu(false, 300, 300);
    FMenu& surface = menu.Surface();
    // A menu that is not the active window gets closed, as the next test shows, so activation must
    // be complete before the timer's ticks can be judged.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &surface; }, 2000));
    QTest::qWait(250);  // ticks while the menu is up change nothing
    EXPECT_TRUE(surface.isVisible());

    // The click hides the menu at once but sends no signal yet. The count is read before the event
    // loop runs again, so 0 proves that delivery is left to the timer.
    QTest::mouseClick(surface.Strip(3), Qt::LeftButton);
    EXPECT_FALSE(surface.isVisible());
    EXPECT_EQ(clicks.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicks.count() > 0; }, 300));
    // takeFirst removes the entry from the spy, so the count of 0 after another 250 ms means that
    // later ticks did not deliver the same click again.
    EXPECT_EQ(clicks.takeFirst().at(0).toInt(), 3);
    EXPECT_EQ(menu.ClickIndex(), 3);
    QTest::qWait(250);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(surface.Tag(), 0);
}

TEST(XPM, AnotherWindowBecomingActiveClosesTheMenuWithoutAClick) {
    XPM menu;
    FillLikeTheMainWindow(menu);
    QSignalSpy clicks(&menu, &XPM::Click);
    // The other window is shown before the menu, so that the menu is the one activated last and
    // the switch back is a real change.
    QWidget other;
    other.resize(200, 100);
    other.show();
    menu.ShowMenu(false, 300, 300);
    FMenu& surface = menu.Surface();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &surface; }, 2000));
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !surface.isVisible(); }, 500));
    // Gives a wrongly remembered click time to be delivered before the count is read.
    QTest::qWait(150);
    EXPECT_EQ(clicks.count(), 0);
}

TEST(XPM, AtThePointerTheMenuOpensAwayFromTheScreensEdges) {
    struct PlaceCase {
        const char* name;
        QPoint pointer;
        QPoint expected;
    };
    const QSize size(2400, 1560);
    const QRect screen(0, 0, 15360, 11520);  // 1024 x 768 pixels
    // The menu is moved by its own size on an axis where it would not fit: 14000 + 2400 passes
    // 15360, so x becomes 14000 - 2400 = 11600; 11000 + 1560 passes 11520, so y becomes 9440. The
    // last case ends exactly on both edges (12960 + 2400 = 15360) and stays put, so touching an
    // edge still counts as fitting.
    const PlaceCase cases[] = {
        {"Middle", {6000, 4000}, {6000, 4000}},
        {"NearTheRightEdge", {14000, 4000}, {11600, 4000}},
        {"NearTheBottomEdge", {6000, 11000}, {6000, 9440}},
        {"NearTheBottomRightCorner", {15000, 11000}, {12600, 9440}},
        {"ExactlyFitting", {12960, 9960}, {12960, 9960}},
    };
    for (const PlaceCase& c : cases)
        EXPECT_EQ(Controls::MenuPlaceAtPointer(c.pointer, size, screen), c.expected) << c.name;
    // A menu taller than the space above the pointer is held at the top; the left edge is not held.
    EXPECT_EQ(Controls::MenuPlaceAtPointer({6000, 1000}, {2400, 12000}, screen), QPoint(6000, 0));
    // 1000 + 16000 passes the right edge, so x becomes 1000 - 16000 = -15000 and is left there.
    // Vertically, 1000 - 12000 would be -11000 and is raised to 0.
    EXPECT_EQ(Controls::MenuPlaceAtPointer({1000, 4000}, {16000, 1560}, screen), QPoint(-15000, 4000));
}

}  // namespace

namespace {

TEST(MenuStrip, CaptionSitsCentredInItsStripWhateverTheFontsHeight) {
    // The design's font (a line 180 twips high) rests 100 twips down; taller CJK fonts must not sink
    // towards the strip's lower edge.
    for (const int pixels : {9, 12, 16, 20}) {
        // Declared before the strip so that it is destroyed after it. In the other order the
        // parent would delete a child that lives on the stack.
        QWidget surface;
        QFont font = surface.font();
        font.setPixelSize(pixels);
        surface.setFont(font);
        MenuStrip strip(&surface, 1, nullptr);
        strip.setFont(font);
        const int height = Desktop::Twips(QFontMetrics(font).height());
        const int top = strip.CaptionTopTwips();
        const int middle = top + height / 2;
        // A line of 180 at 100 has its middle at 100 + 90 = 190, which is half of a 360 strip plus
        // 10. The same middle is asked of the other heights, with one pixel (15 twips) for
        // rounding.
        EXPECT_NEAR(middle, MenuStrip::kHeightTwips / 2 + 10, 15) << pixels << " px";
        // Only a line at least 20 twips lower than the strip is required to end inside it; a
        // taller one may run over the edge.
        if (height <= MenuStrip::kHeightTwips - 20) {
            EXPECT_LE(top + height, MenuStrip::kHeightTwips) << pixels << " px";
        }
        // Which height a pixel size gives depends on the installed fonts, so the exact top is
        // checked just where a line measures 180.
        if (height == 180) {
            EXPECT_EQ(top, 100);
        }
    }
}

}  // namespace
