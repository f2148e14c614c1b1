#include "support/WindowFixture.h"

#include "mainwindow/MarcShow.h"

#include <QTest>

namespace TestWindows {

void MainWindowFixture::SetUp() {
    window_ = std::make_unique<MainWindow::FroMain>(session_);
    if (position_)
        window_->move(*position_);
    window_->show();
    if (activate_) {
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    } else {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
}

void MainWindowFixture::TearDown() {
    if (window_->Viewer())
        window_->Viewer()->close();
    window_->hide();
    window_.reset();
}

}  // namespace TestWindows
