// The list dialog of public catalogues: a target added and edited field by field, one removed and one
// moved, a list refused with the reason until it is whole, and passwords kept out of the list file.
#include "catalogue/TargetList.h"
#include "catalogues/TargetsDialog.h"
#include "support/ScriptedDesktop.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TargetsDialogTest : public ::testing::Test {
  protected:
    template <typename Widget>
    Widget* Find(const char* name) const {
        auto* widget = dialog_.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Types `text` over the field's text as an input method commits it (Chinese is typed so).
    void Type(const char* name, const QString& text) {
        auto* edit = Find<QLineEdit>(name);
        edit->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
    }

    TestDesktop::ScriptedDesktop desktop_;
    Catalogues::TargetsDialog dialog_{nullptr, Catalogue::DefaultTargets()};
};

TEST_F(TargetsDialogTest, ATargetAddedAndEditedComesBackWithEveryFieldAndThePasswordStaysOutOfTheFile) {
    ASSERT_EQ(Find<QListWidget>("TargetList")->count(), 3);
    EXPECT_EQ(Find<QLineEdit>("TargetHost")->text(), QStringLiteral("202.96.31.29"));
    QTest::mouseClick(Find<QPushButton>("AddTarget"), Qt::LeftButton);
    Type("TargetName", QStringLiteral("大学图书馆"));
    Type("TargetHost", QStringLiteral("opac.example.edu.cn"));
    Find<QSpinBox>("TargetPort")->setValue(2100);
    Type("TargetDatabase", QStringLiteral("INNOPAC"));
    Find<QComboBox>("TargetSyntax")->setCurrentIndex(1);
    Find<QComboBox>("TargetCharset")->setCurrentIndex(2);
    Type("TargetUser", QStringLiteral("lib01"));
    Type("TargetPassword", QStringLiteral("secret-word"));
    Find<QCheckBox>("TargetBatch")->setChecked(true);
    EXPECT_EQ(Find<QListWidget>("TargetList")->item(3)->text(), QStringLiteral("大学图书馆"));

    // The Library of Congress moves up, the Shanghai catalogue goes.
    Find<QListWidget>("TargetList")->setCurrentRow(2);
    QTest::mouseClick(Find<QPushButton>("MoveTargetUp"), Qt::LeftButton);
    Find<QListWidget>("TargetList")->setCurrentRow(2);
    QTest::mouseClick(Find<QPushButton>("RemoveTarget"), Qt::LeftButton);

    dialog_.accept();
    EXPECT_EQ(dialog_.result(), QDialog::Accepted);
    const std::vector<Catalogue::Target>& targets = dialog_.Targets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[1].name, "美国国会图书馆");
    const Catalogue::Target& added = targets[2];
    EXPECT_EQ(added.host, "opac.example.edu.cn");
    EXPECT_EQ(added.port, 2100);
    EXPECT_EQ(added.database, "INNOPAC");
    EXPECT_EQ(added.syntax, Catalogue::Syntax::Unimarc);
    EXPECT_EQ(added.charset, Catalogue::Charset::Gbk);
    EXPECT_EQ(added.user, "lib01");
    EXPECT_EQ(added.password, "secret-word");  // for this run
    EXPECT_TRUE(added.batchFallback);
    EXPECT_EQ(Catalogue::WriteTargetList(targets).find("secret-word"), std::string::npos);
}

TEST_F(TargetsDialogTest, AListWithATargetWithoutAddressOrWithTwoOfOneNameIsRefusedWithTheReason) {
    QTest::mouseClick(Find<QPushButton>("AddTarget"), Qt::LeftButton);
    dialog_.accept();
    EXPECT_NE(dialog_.result(), QDialog::Accepted);
    ASSERT_EQ(desktop_.messages.Shown().size(), 1u);
    EXPECT_EQ(desktop_.messages.Shown()[0].text, QStringLiteral("目录“新目录”没有地址。"));
    Type("TargetHost", QStringLiteral("a.example.org"));
    Type("TargetDatabase", QStringLiteral("db"));
    Type("TargetName", QStringLiteral("美国国会图书馆"));
    dialog_.accept();
    EXPECT_EQ(desktop_.messages.Shown().back().text, QStringLiteral("有两个目录都叫“美国国会图书馆”。"));
    Type("TargetName", QStringLiteral("另一个目录"));
    dialog_.accept();
    EXPECT_EQ(dialog_.result(), QDialog::Accepted);
}

}  // namespace

namespace {

// One own catalogue: marking a second target as the library's own unmarks the first.
TEST_F(TargetsDialogTest, MarkingAnotherTargetAsTheOwnCatalogueUnmarksTheFirst) {
    auto* list = Find<QListWidget>("TargetList");
    auto* own = Find<QCheckBox>("TargetOwn");
    list->setCurrentRow(0);
    own->setChecked(true);
    list->setCurrentRow(2);
    EXPECT_FALSE(own->isChecked());
    own->setChecked(true);
    ASSERT_EQ(dialog_.Targets().size(), 3u);
    EXPECT_FALSE(dialog_.Targets()[0].ownCatalogue);
    EXPECT_TRUE(dialog_.Targets()[2].ownCatalogue);
    list->setCurrentRow(0);
    EXPECT_FALSE(own->isChecked());
}

}  // namespace
