// Does the library already hold it? With a target marked as the library's own catalogue (a real Zebra
// that indexes its ISBNs split at the hyphens), each hit's row says so: grey text and "本馆已有" for a book
// it holds, "本馆未入藏" for one it lacks, and why it could not be asked when the catalogue does not answer.
#include "CatalogueServer.h"
#include "mainwindow/CatalogueChoice.h"
#include "mainwindow/FroMain.h"
#include "mainwindow/ResultGrid.h"
#include "support/Loopback.h"
#include "support/OwnCatalogue.h"
#include "support/TestRecords.h"
#include "support/WindowFixture.h"
#include "text/TextCodecs.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

class HoldingsTest : public TestWindows::MainWindowFixture {
  protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TestRecords::ScratchDir>();
        own_ = TestRecords::OwnCatalogue(*folder_, {{u"978-7-115-27075-7", u"软件加密与解密"}});
    }
    static void TearDownTestSuite() {
        own_.reset();
        folder_.reset();
    }

    static Catalogue::Target Own() {
        Catalogue::Target target = own_->Target(CatalogueServer::Charset::Gbk, "本馆OPAC");
        target.ownCatalogue = true;
        target.timeoutSeconds = 2;
        return target;
    }

    // A hit whose ISBN column holds `isbn`.
    void AddHit(std::u16string isbn) {
        Decode::ResultRow row{};
        row[0] = u"题名";
        row[Decode::kStandardNumberColumn] = std::move(isbn);
        AddRow(row);
    }

    // The row's tool tip once the own catalogue has said something of it (ten seconds at most).
    QString SaidOf(int row) {
        QElapsedTimer waited;
        waited.start();
        const QModelIndex cell = window_->Results().index(row - 1, 0);
        while (waited.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            const QString tip = window_->Results().data(cell, Qt::ToolTipRole).toString();
            if (tip.contains(QStringLiteral("本馆")))
                return tip;
        }
        return {};
    }
    QVariant ColourOf(int row) const {
        return window_->Results().data(window_->Results().index(row - 1, 0), Qt::ForegroundRole);
    }

    static std::unique_ptr<TestRecords::ScratchDir> folder_;
    static std::unique_ptr<CatalogueServer::Launcher> own_;
};

std::unique_ptr<TestRecords::ScratchDir> HoldingsTest::folder_;
std::unique_ptr<CatalogueServer::Launcher> HoldingsTest::own_;

TEST_F(HoldingsTest, EachHitSaysWhetherTheLibraryHoldsItsBookByEveryFormOfItsIsbn) {
    window_->SetCatalogues({Own()});
    AddHit(u"9787115270757");   // held, found through its hyphenated form
    AddHit(u"9787111079194");   // not held
    AddHit(u"7-115-27075-9");   // held: its ISBN-10
    AddHit(u"");                // no ISBN: nothing to ask
    EXPECT_TRUE(SaidOf(1).endsWith(QStringLiteral("本馆已有"))) << SaidOf(1).toStdString();
    EXPECT_TRUE(SaidOf(2).endsWith(QStringLiteral("本馆未入藏"))) << SaidOf(2).toStdString();
    EXPECT_TRUE(SaidOf(3).endsWith(QStringLiteral("本馆已有")));
    EXPECT_EQ(ColourOf(1).value<QColor>(), QColor::fromRgb(MainWindow::ResultGrid::kHeldColour));
    EXPECT_FALSE(ColourOf(2).isValid());
    EXPECT_EQ(window_->Hits().At(3).holding, Hits::Holding::Unknown);

    // Without an own catalogue nothing is said any more.
    Catalogue::Target plain = Own();
    plain.ownCatalogue = false;
    window_->SetCatalogues({plain});
    QApplication::processEvents();
    EXPECT_EQ(window_->Hits().At(0).holding, Hits::Holding::Unknown);
    EXPECT_FALSE(ColourOf(1).isValid());
}

TEST_F(HoldingsTest, AnOwnCatalogueThatDoesNotAnswerIsToldInTheToolTipAndTheRowsLook) {
    Catalogue::Target silent = Own();
    silent.port = TestLoopback::ClosedPort();
    window_->SetCatalogues({silent});
    AddHit(u"9787115270757");
    const QString said = SaidOf(1);
    EXPECT_TRUE(said.contains(QStringLiteral("无法查看本馆是否已有："))) << said.toStdString();
    EXPECT_EQ(window_->Hits().At(0).holding, Hits::Holding::Unchecked);
    // A look of its own: neither a held book's grey nor the plain look of one the library lacks.
    EXPECT_EQ(ColourOf(1).value<QColor>(), QColor::fromRgb(MainWindow::ResultGrid::kUncheckedColour));
}

}  // namespace
