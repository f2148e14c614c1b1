/*
 * Shows modal message boxes and turns the button pressed into a MessageAnswer. Notify, Ask and
 * AskOkCancel pack their arguments into a MessageRequest and send it to the message boxes held by
 * Current(), looked up anew at each call, so a replacement takes effect at once. The Qt
 * implementation then builds a fresh box for the request and blocks until it is closed.
 */
#include "desktop/MessageBoxes.h"

#include "desktop/Seams.h"

#include <QMessageBox>
#include <QPushButton>

namespace Desktop {

namespace {

QMessageBox::Icon QtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Critical:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
    }
    // Reached only by a value outside the enumeration. With no default case, the compiler can warn
    // about a new icon left out of the switch.
    return QMessageBox::Information;
}

class QtMessages final : public MessageBoxes {
  public:
    MessageAnswer Show(QWidget* parent, const MessageRequest& request) override {
        QMessageBox box(parent);
        box.setWindowTitle(request.caption);
        // Every text is shown as it stands: titles, paths and list entries may hold anything.
        box.setTextFormat(Qt::PlainText);
        box.setText(request.text);
        box.setIcon(QtIcon(request.icon));
        switch (request.buttons) {
            case MessageButtons::Ok: {
                QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
                box.setDefaultButton(ok);
                box.exec();
                // The result does not depend on how the box was closed: Escape and the close box
                // count as OK too.
                return MessageAnswer::Ok;
            }
            case MessageButtons::YesNo:
                return Pair(box, QStringLiteral("是(&Y)"), MessageAnswer::Yes, QStringLiteral("否(&N)"),
                            MessageAnswer::No, request.defaultButton);
            case MessageButtons::OkCancel:
                return Pair(box, QStringLiteral("确定"), MessageAnswer::Ok, QStringLiteral("取消"),
                            MessageAnswer::Cancel, request.defaultButton);
        }
        return MessageAnswer::No;
    }

  private:
    // A question of two buttons; Escape and the close box answer with the second.
    static MessageAnswer Pair(QMessageBox& box, const QString& firstCaption, MessageAnswer first,
                              const QString& secondCaption, MessageAnswer second,
                              MessageAnswer defaultButton) {
        // The OK/Cancel pair gets the Yes and No roles as well; the answer is taken from the
        // button pointer, never from the role.
        QPushButton* one = box.addButton(firstCaption, QMessageBox::YesRole);
        QPushButton* two = box.addButton(secondCaption, QMessageBox::NoRole);
        // Whatever is not the first answer selects the second button: a Yes/No request left at the
        // struct's default of Ok starts on No.
        box.setDefaultButton(defaultButton == first ? one : two);
        box.setEscapeButton(two);
        box.exec();
        return box.clickedButton() == one ? first : second;
    }
};

}  // namespace

MessageBoxes& QtMessageBoxes() {
    static QtMessages messages;
    return messages;
}

MessageAnswer Notify(QWidget* parent, const QString& caption, const QString& text, MessageIcon icon) {
    // The braces fill MessageRequest by position. Caption and text are both strings, so swapping
    // those fields in the struct would still compile and show them in each other's place.
    return Current().messages->Show(parent, {caption, text, icon, MessageButtons::Ok, MessageAnswer::Ok});
}

MessageAnswer Ask(QWidget* parent, const QString& caption, const QString& text, MessageIcon icon,
                  MessageAnswer defaultButton) {
    return Current().messages->Show(parent, {caption, text, icon, MessageButtons::YesNo, defaultButton});
}

MessageAnswer AskOkCancel(QWidget* parent, const QString& caption, const QString& text, MessageIcon icon) {
    return Current().messages->Show(parent,
                                    {caption, text, icon, MessageButtons::OkCancel, MessageAnswer::Cancel});
}

}  // namespace Desktop
