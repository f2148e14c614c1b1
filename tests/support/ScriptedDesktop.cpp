/*
 * Answers message boxes and file dialogs from queues filled by the test, and swaps the doubles in
 * and out of the program. Each request is recorded before its answer is chosen.
 */
#include "support/ScriptedDesktop.h"

namespace TestDesktop {

Desktop::MessageAnswer ScriptedMessageBoxes::Show(QWidget*, const Desktop::MessageRequest& request) {
    shown_.push_back(request);
    if (whileShown_)
        whileShown_(request);
    if (request.buttons == Desktop::MessageButtons::Ok)
        return Desktop::MessageAnswer::Ok;
    if (answers_.empty())
        return request.defaultButton;
    // Boxes with only an OK button returned above, so they never use up an answer queued for a
    // later question.
    const Desktop::MessageAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

QString ScriptedFileDialog::Show(QWidget*, const Desktop::FileDialogRequest& request) {
    shown_.push_back(request);
    if (names_.empty())
        return request.fileName;
    const auto [name, type] = names_.front();
    names_.pop_front();
    if (request.chosenType)
        *request.chosenType = type;
    return name;
}

ScriptedDesktop::ScriptedDesktop() : previous_(Desktop::Replace({&messages, &files, &shell, &clipboard, &keyring})) {}

ScriptedDesktop::~ScriptedDesktop() {
    Desktop::Replace(previous_);
}

}  // namespace TestDesktop
