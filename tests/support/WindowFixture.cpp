#include "support/WindowFixture.h"

#include "support/TestRecords.h"

#include "mainwindow/MarcShow.h"

#include "login/Skin.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace TestWindows {

namespace {

bool Near(const QColor& pixel, const QColor& colour) {
    return std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
               std::abs(pixel.blue() - colour.blue()) <
           60;
}

}  // namespace

bool DrawsColour(QWidget* widget, const QColor& colour) {
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (Near(image.pixelColor(x, y), colour))
                return true;
        }
    }
    return false;
}

bool DrawsLine(QWidget* widget, const QColor& colour) {
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        int longest = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = Near(image.pixelColor(x, y), colour) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest * 2 >= image.width())
            return true;
    }
    return false;
}

void MovePointerOver(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

RealSkin::RealSkin() {
    Login::AttachSkin(QStringLiteral(BREVORA_SKIN_PATH));
}

RealSkin::~RealSkin() {
    qApp->setStyleSheet(QString());
    QApplication::setFont(QFont());
}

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

QPushButton* MainWindowFixture::Button(int index) const {
    return Find<QPushButton>(("CmdBat_" + std::to_string(index)).c_str());
}

std::vector<QString> MainWindowFixture::Entries(int list) const {
    auto* grid = Find<QAbstractItemView>(("ISBNGrid1_" + std::to_string(list)).c_str());
    std::vector<QString> entries;
    for (int row = 0; grid && row < grid->model()->rowCount(); ++row)
        entries.push_back(grid->model()->index(row, 0).data().toString());
    return entries;
}

QString MainWindowFixture::Shown(const char* name) const {
    const auto* label = Find<QLabel>(name);
    return label ? label->text() : QString();
}

void MainWindowFixture::AddRow(const Decode::ResultRow& row, Decode::RecordEncoding counts, std::u16string source) {
    window_->Hits().Add(TestRecords::HitOfRow(row, counts, std::move(source)));
    window_->Hits().EndAnswer();
}

}  // namespace TestWindows
