// Modal message boxes: every question and notice of the program goes through here, so that tests can
// read what was asked and answer it.
#pragma once

#include <QString>

class QWidget;

namespace Desktop {

enum class MessageIcon { Information, Critical, Question, Warning };
enum class MessageButtons { Ok, YesNo, OkCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct MessageRequest {
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultButton = MessageAnswer::Ok;
};

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // The button chosen; closing the box without a button gives No (Yes/No) or Cancel (OK/Cancel).
    virtual MessageAnswer Show(QWidget* parent, const MessageRequest& request) = 0;
};

// The Qt implementation.
MessageBoxes& QtMessageBoxes();

// A notice with an OK button.
MessageAnswer Notify(QWidget* parent, const QString& caption, const QString& text, MessageIcon icon);
// A Yes/No question; `defaultButton` is Yes or No.
MessageAnswer Ask(QWidget* parent, const QString& caption, const QString& text, MessageIcon icon,
                  MessageAnswer defaultButton);
// An OK/Cancel question with Cancel as the default button.
MessageAnswer AskOkCancel(QWidget* parent, const QString& caption, const QString& text, MessageIcon icon);

}  // namespace Desktop
