// The Qt side of the desktop seams: the questions' buttons and defaults as a user meets them, and the
// clipboard.
#include "desktop/Clipboard.h"
#include "desktop/FileDialog.h"
#include "desktop/MessageBoxes.h"
#include "desktop/Translation.h"
#include "support/TestRecords.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace {

using Desktop::MessageAnswer;
using Desktop::MessageButtons;

// Shows the question with the Qt message boxes and, once it is up, lets `act` answer it.
MessageAnswer AnswerWith(const Desktop::MessageRequest& request,
                         const std::function<void(QMessageBox&)>& act) {
    // Show blocks in an event loop of its own until the box is closed, so the answer has to come
    // from inside that loop. The timer ticks there and looks every 10 ms whether the box is up.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before acting, because an action may run the event loop itself and another
            // tick would then answer the same box twice.
            poll.stop();
            act(*box);
        }
    });
    poll.start();
    // The action runs before Show returns, so whatever it captured by reference in the calling
    // test is still alive.
    return Desktop::QtMessageBoxes().Show(nullptr, request);
}

// Sent to the box and not to one of its buttons, so the box's own handling of Enter and Escape
// decides the answer.
void PressKey(QMessageBox& box, Qt::Key key) {
    QTest::keyClick(&box, key);
}

void ClickButton(QMessageBox& box, const QString& caption) {
    // The caption must match exactly. If no button has it, the box is still closed after the
    // failure is recorded, since Show would otherwise never return and the test run would hang.
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == caption) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << caption.toStdString();
    box.reject();
}

struct QuestionCase {
    const char* name;
    MessageButtons buttons;
    // The button the request names as default, which is what Enter should take; the answer awaited
    // may be another one when a button or Escape is used.
    MessageAnswer defaultButton;
    std::function<void(QMessageBox&)> act;
    MessageAnswer expected;
};

TEST(QtMessageBoxes, QuestionsAnswerByButtonDefaultAndEscape) {
    // Enter is tried with both Yes and No as default, so a fixed choice could not pass. Escape on
    // the Yes/No question gives No although the default is Yes, which shows that it does not
    // follow the default.
    const QuestionCase cases[] = {
        {"OkCancelEnterTakesCancel", MessageButtons::OkCancel, MessageAnswer::Cancel,
         [](QMessageBox& box) { PressKey(box, Qt::Key_Return); }, MessageAnswer::Cancel},
        {"OkCancelEscapeIsCancel", MessageButtons::OkCancel, MessageAnswer::Cancel,
         [](QMessageBox& box) { PressKey(box, Qt::Key_Escape); }, MessageAnswer::Cancel},
        {"OkCancelOkButton", MessageButtons::OkCancel, MessageAnswer::Cancel,
         [](QMessageBox& box) { ClickButton(box, QStringLiteral("确定")); }, MessageAnswer::Ok},
        {"YesNoEnterTakesYesWhenDefault", MessageButtons::YesNo, MessageAnswer::Yes,
         [](QMessageBox& box) { PressKey(box, Qt::Key_Return); }, MessageAnswer::Yes},
        {"YesNoEnterTakesNoWhenDefault", MessageButtons::YesNo, MessageAnswer::No,
         [](QMessageBox& box) { PressKey(box, Qt::Key_Return); }, MessageAnswer::No},
        {"YesNoEscapeIsNo", MessageButtons::YesNo, MessageAnswer::Yes,
         [](QMessageBox& box) { PressKey(box, Qt::Key_Escape); }, MessageAnswer::No},
    };
    for (const QuestionCase& c : cases) {
        const Desktop::MessageRequest request{QStringLiteral("系统提示"), QStringLiteral("确定删除吗？"),
                                              Desktop::MessageIcon::Question, c.buttons, c.defaultButton};
        EXPECT_EQ(AnswerWith(request, c.act), c.expected) << c.name;
    }
}

TEST(QtMessageBoxes, OkCancelQuestionShowsChineseButtonsInThatOrder) {
    // Filled while the box is open and compared after it has closed. Comparing whole lists checks
    // the order and also that there is no third button.
    QStringList captions;
    AnswerWith({QStringLiteral("系统提示"), QStringLiteral("确定删除吗？"), Desktop::MessageIcon::Question,
                MessageButtons::OkCancel, MessageAnswer::Cancel},
               [&](QMessageBox& box) {
                   for (QAbstractButton* button : box.buttons())
                       captions << button->text();
                   EXPECT_EQ(box.defaultButton()->text(), QStringLiteral("取消"));
                   // Ends the question; the answer is of no interest here and is dropped.
                   box.reject();
               });
    EXPECT_EQ(captions, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
}

TEST(QtMessageBoxes, TextThatLooksLikeMarkupIsShownAsItStands) {
    // Holds tags, quotes and an ampersand. With automatic format detection Qt would take such text
    // for rich text and swallow the tags, so the format must be set to plain.
    const QString text = QStringLiteral("您确定删除书名为“<b>\"粗体\"</b> & <i>诗</i>”的数据吗?（确定/取消）");
    AnswerWith({QStringLiteral("系统提示"), text, Desktop::MessageIcon::Information, MessageButtons::OkCancel,
                MessageAnswer::Cancel},
               [&](QMessageBox& box) {
                   EXPECT_EQ(box.textFormat(), Qt::PlainText);
                   EXPECT_EQ(box.text(), text);
                   box.reject();
               });
}

TEST(QtClipboard, ReplacesWhatTheClipboardHeld) {
    // Puts known text there first, so the test shows replacement and not just a write to an empty
    // clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
    // The literal is split after \x1F because the following "a" is a hex digit and would be read
    // as part of the escape. The control character and the line break must both arrive unchanged.
    Desktop::QtClipboard().SetText(
        QStringLiteral("200 1#\x1F"
                       "a数据结构\r\n"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("200 1#\x1F"
                                                                   "a数据结构\r\n"));
    // An empty text is a valid one and clears what was there, instead of being ignored.
    Desktop::QtClipboard().SetText(QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

// Shows the real file dialog and, once it is up, lets `act` handle it.
QString ShowFileDialog(const Desktop::FileDialogRequest& request,
                       const std::function<void(QFileDialog&)>& act) {
    // Works as AnswerWith does: the blocking dialog is handled from a timer that ticks in its
    // event loop and stops before the action, which may itself wait and process events.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            poll.stop();
            act(*dialog);
        }
    });
    poll.start();
    return Desktop::QtFileDialog().Show(nullptr, request);
}

TEST(QtFileDialog, SpeaksChineseGivesTheChosenPathAndACancelGivesBackTheProposedName) {
    // The captions checked below come from the installed translation, so the test ends here if it
    // cannot be loaded.
    ASSERT_TRUE(Desktop::InstallChineseTranslation());
    const TestRecords::ScratchDir dir;
    // The filter string alternates description and pattern: two file types, *.ISO and *.txt, each
    // preceded by its description.
    const Desktop::FileDialogRequest request{QStringLiteral("(ISO2709格式)|*.ISO|文本形式|*.txt"),
                                             QStringLiteral("保存Marc文件"), QStringLiteral("proposed.ISO"),
                                             Desktop::FileDialogMode::Save};
    QStringList buttons;
    QStringList labels;
    // Cancelling gives back the proposed name, not an empty string. The captions are collected
    // while the dialog exists, because its child widgets cannot be read after it has closed.
    const QString cancelled = ShowFileDialog(request, [&](QFileDialog& dialog) {
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            buttons << button->text();
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        dialog.reject();
    });
    EXPECT_EQ(cancelled, QStringLiteral("proposed.ISO"));
    EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << buttons.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(buttons.contains(QStringLiteral("Cancel")));
    // The labels are joined and searched for a part of the text, so extra characters around the
    // words do not matter.
    EXPECT_TRUE(labels.join(QLatin1Char('|')).contains(QStringLiteral("文件名")))
        << labels.join(QLatin1Char('|')).toStdString();

    const QString path = QString::fromStdString((dir / "out.ISO").string());
    const QString chosen = ShowFileDialog(request, [&](QFileDialog& dialog) {
        // Typed into the name box, as a user does, and saved.
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        // accept is protected in QFileDialog, so it is called by name through the meta-object. The
        // full path typed in wins over the proposed file name.
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    EXPECT_EQ(chosen, path);
}

TEST(QtFileDialog, ColumnsAreChineseWhateverTheSystemLocaleAndFiltersNameTheirPatternsOnce) {
    ASSERT_TRUE(Desktop::InstallChineseTranslation());
    const TestRecords::ScratchDir dir;
    // One folder and one file give a row of each kind. 1536 bytes is 1.5 * 1024, which yields a
    // size with a decimal and shows the unit's spelling.
    std::filesystem::create_directory(dir / "文件夹甲");
    dir.Write("list.txt", std::string(1536, '7'));
    const Desktop::FileDialogRequest request{QStringLiteral("(*.txt)|*.txt|All Files|*.*"),
                                             QStringLiteral("打开ISBN文件"), QString(),
                                             Desktop::FileDialogMode::Open};
    QStringList filters;
    // Keyed by file name, so the checks do not depend on the order in which the view sorts its
    // rows.
    std::map<QString, QStringList> rows;
    ShowFileDialog(request, [&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        dialog.setDirectory(QString::fromStdString(dir.Path().string()));
        auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        // The file model reads a folder in the background, so the rows appear some time after the
        // directory is set. Both entries must be there before the cells are read.
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == 2; }, 5000));
        for (int row = 0; row < model->rowCount(root); ++row) {
            QStringList cells;
            // Column 0 is the name and serves as the key. Columns 1 to 3 land in the list at 0 to
            // 2: size, type and date.
            for (int column = 1; column < 4; ++column)
                cells << model->index(row, column, root).data().toString();
            rows[model->index(row, 0, root).data().toString()] = cells;
        }
        dialog.reject();
    });
    // The first description already contains its pattern and stays as it is; the second does not,
    // so (*.*) is added to it.
    EXPECT_EQ(filters, (QStringList{QStringLiteral("(*.txt)"), QStringLiteral("All Files (*.*)")}));
    ASSERT_EQ(rows.size(), 2u);
    const QStringList folder = rows[QStringLiteral("文件夹甲")];
    const QStringList file = rows[QStringLiteral("list.txt")];
    EXPECT_EQ(folder.value(1), QStringLiteral("文件夹"));
    EXPECT_EQ(file.value(0), QStringLiteral("1.5 kB"));
    // A date the Chinese way: year first, no English month name.
    const QString year = QString::number(QDate::currentDate().year());
    EXPECT_TRUE(file.value(2).startsWith(year)) << file.value(2).toStdString();
    for (const QString& cell : folder + file)
        EXPECT_FALSE(cell.contains(QStringLiteral("Folder")) || cell.contains(QStringLiteral("KiB")) ||
                     cell.contains(QStringLiteral("Dec")))
            << cell.toStdString();
}

// Each dialog opens where it was last used, with the type last chosen there; a dialog of another title,
// not used before, opens in the home folder.
TEST(QtFileDialog, EachDialogOpensInTheFolderAndWithTheTypeLastChosenThere) {
    const TestRecords::ScratchDir dir;
    std::filesystem::create_directory(dir / "导出");
    // Folder and type are remembered by title. This one differs from the titles of the tests
    // above, so what those dialogs left behind does not matter here.
    const Desktop::FileDialogRequest save{QStringLiteral("(ISO2709格式)|*.ISO|文本形式|*.txt"),
                                          QStringLiteral("保存Marc文件（测试）"), QString(),
                                          Desktop::FileDialogMode::Save};
    const QString path = QString::fromStdString((dir / "导出" / "out.txt").string());
    ShowFileDialog(save, [&](QFileDialog& dialog) {
        // Picks the second type, since the first could also appear in the next dialog without
        // having been remembered.
        dialog.selectNameFilter(dialog.nameFilters()[1]);
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    QString folder;
    QString type;
    // The same request again, with nothing selected by the test: folder and type are simply read
    // as the dialog opens with them.
    ShowFileDialog(save, [&](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        type = dialog.selectedNameFilter();
        dialog.reject();
    });
    EXPECT_EQ(folder, QString::fromStdString((dir / "导出").string()));
    EXPECT_EQ(type, QStringLiteral("文本形式 (*.txt)"));

    // Only the title is changed in the copy, so a different folder can be due to nothing else in
    // the request.
    Desktop::FileDialogRequest other = save;
    other.title = QStringLiteral("打开ISBN文件（测试）");
    ShowFileDialog(other, [&](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        dialog.reject();
    });
    EXPECT_EQ(folder, QDir::homePath());
}

}  // namespace
