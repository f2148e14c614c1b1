// The main window for a widget test: shown on Qt's offscreen platform with the desktop seams scripted
// and its own session, which a test points at a service before it searches.
#pragma once

#include "mainwindow/FroMain.h"
#include "service/Session.h"
#include "support/ScriptedDesktop.h"

#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

class QColor;
class QPushButton;
class QWidget;

namespace TestWindows {

// Whether the widget, drawn as it is now, has text or lines in about this colour (antialiasing blends the
// edges of glyphs, so the test looks for pixels near the colour).
bool DrawsColour(QWidget* widget, const QColor& colour);

// Whether the widget, drawn as it is now, has a horizontal line in about this colour across at least half
// its width: an underline.
bool DrawsLine(QWidget* widget, const QColor& colour);

// The pointer moving over the middle of the widget, as the window system reports it to the widget.
void MovePointerOver(QWidget* widget);

// Puts the real skin (skin/skinh.she) on the program for its lifetime, and the default look back after.
class RealSkin {
  public:
    RealSkin();
    ~RealSkin();
    RealSkin(const RealSkin&) = delete;
    RealSkin& operator=(const RealSkin&) = delete;
};

class MainWindowFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The control of the window named `name`; a test fails when there is none.
    template <typename Widget>
    Widget* Find(const char* name) const {
        auto* widget = window_->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The batch tab's button CmdBat(index).
    QPushButton* Button(int index) const;
    // The entries of the batch tab's ISBN list `list` (0 pending, 1 not found), first to last.
    std::vector<QString> Entries(int list) const;
    // The text of the label named `name`.
    QString Shown(const char* name) const;
    // A hit showing `row` added to the window's hit list, as a search would add it.
    void AddRow(const Decode::ResultRow& row, Decode::RecordEncoding counts = Decode::RecordEncoding::Gbk,
                std::u16string source = {});

    // Set in a test's constructor: where the window opens, and whether SetUp waits until it is active.
    std::optional<QPoint> position_;
    bool activate_ = false;

    TestDesktop::ScriptedDesktop desktop_;
    Service::Session session_;
    std::unique_ptr<MainWindow::FroMain> window_;
};

}  // namespace TestWindows
