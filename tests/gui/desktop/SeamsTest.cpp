// The Qt side of the desktop seams: the questions' buttons and defaults as a user meets them, and the
// clipboard.
#include "desktop/Clipboard.h"
#include "desktop/MessageBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Desktop::MessageAnswer;
using Desktop::MessageButtons;

// Shows the question with the Qt message boxes and, once it is up, lets `act` answer it.
MessageAnswer AnswerWith(const Desktop::MessageRequest& request,
                         const std::function<void(QMessageBox&)>& act) {
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll.stop();
            act(*box);
        }
    });
    poll.start();
    return Desktop::QtMessageBoxes().Show(nullptr, request);
}

void PressKey(QMessageBox& box, Qt::Key key) {
    QTest::keyClick(&box, key);
}

void ClickButton(QMessageBox& box, const QString& caption) {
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
    MessageAnswer defaultButton;
    std::function<void(QMessageBox&)> act;
    MessageAnswer expected;
};

TEST(QtMessageBoxes, QuestionsAnswerByButtonDefaultAndEscape) {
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
    QStringList captions;
    AnswerWith({QStringLiteral("系统提示"), QStringLiteral("确定删除吗？"), Desktop::MessageIcon::Question,
                MessageButtons::OkCancel, MessageAnswer::Cancel},
               [&](QMessageBox& box) {
                   for (QAbstractButton* button : box.buttons())
                       captions << button->text();
                   EXPECT_EQ(box.defaultButton()->text(), QStringLiteral("取消"));
                   box.reject();
               });
    EXPECT_EQ(captions, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
}

TEST(QtClipboard, ReplacesWhatTheClipboardHeld) {
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
    Desktop::QtClipboard().SetText(
        QStringLiteral("200 1#\x1F"
                       "a数据结构\r\n"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("200 1#\x1F"
                                                                   "a数据结构\r\n"));
    Desktop::QtClipboard().SetText(QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

}  // namespace
