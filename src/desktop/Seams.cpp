/*
 * Puts message boxes, file dialogs and the opening of files or links behind three replaceable
 * interfaces, with Qt implementations as the defaults. A single set of pointers, current, is read
 * at every Notify and Ask, so a replacement takes effect from the next call. The set does not own
 * what it points to: an installed object must outlive its use here. Nothing locks the set.
 */
#include "desktop/Seams.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

namespace Desktop {

namespace {

class QtMessageBoxes final : public MessageBoxes {
  public:
    MessageAnswer Show(QWidget* parent, const MessageRequest& request) override {
        QMessageBox box(parent);
        box.setWindowTitle(request.caption);
        box.setText(request.text);
        switch (request.icon) {
            case MessageIcon::Information:
                box.setIcon(QMessageBox::Information);
                break;
            case MessageIcon::Critical:
                box.setIcon(QMessageBox::Critical);
                break;
            case MessageIcon::Question:
                box.setIcon(QMessageBox::Question);
                break;
            case MessageIcon::Warning:
                box.setIcon(QMessageBox::Warning);
                break;
        }
        if (request.buttons == MessageButtons::Ok) {
            QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
            box.setDefaultButton(ok);
            box.exec();
            return MessageAnswer::Ok;
        }
        QPushButton* yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        // Any default other than Yes puts the focus on No.
        box.setDefaultButton(request.defaultButton == MessageAnswer::Yes ? yes : no);
        box.setEscapeButton(no);
        box.exec();
        // Escape or closing the window counts as the No button, so only a press of Yes gives Yes.
        return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
};

class QtFileDialog final : public FileDialog {
  public:
    QString Show(QWidget* parent, const FileDialogRequest& request) override {
        QFileDialog dialog(parent, request.title);
        dialog.setNameFilter(QtFilter(request.filter));
        // An existing file's name is returned without a question, so asking before overwriting is
        // up to the caller.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setAcceptMode(request.mode == FileDialogMode::Save ? QFileDialog::AcceptSave
                                                                  : QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);  // an open dialog does not insist that the file exists
        if (!request.fileName.isEmpty()) {
            dialog.selectFile(request.fileName);
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            // Cancelling gives back the name passed in, so the caller cannot tell it from choosing
            // that same file; the result is empty only if the request's name was.
            return request.fileName;
        }
        // Qt reports paths with forward slashes; on Windows this turns them into backslashes.
        return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    }
};

class QtShell final : public Shell {
  public:
    void Open(const QString& target) override {
        // The file check comes first, so a name that exists on disk opens as a file even if it
        // also reads as a web address. A relative name is looked up from the current directory.
        const QFileInfo local(target);
        QDesktopServices::openUrl(local.exists() ? QUrl::fromLocalFile(local.absoluteFilePath())
                                                 : QUrl::fromUserInput(target));
    }
};

QtMessageBoxes qtMessages;
QtFileDialog qtFiles;
QtShell qtShell;
Seams current{&qtMessages, &qtFiles, &qtShell};

}  // namespace

// Turns "Text|*.txt;*.csv|All|*.*" into "Text (*.txt *.csv);;All (*.*)". Pieces are taken in
// pairs, so a last label without a pattern is dropped, and an empty filter gives an empty result.
QString QtFilter(const QString& filter) {
    const QStringList pieces = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        filters << pieces[i] + QStringLiteral(" (") +
                       QString(pieces[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

// Gives the live set itself, so a change made through the reference affects later calls.
Seams& Current() {
    return current;
}

// A null member leaves the present one in place. The returned copy is taken before any change, so
// passing it to Replace again restores the former set.
Seams Replace(const Seams& seams) {
    const Seams previous = current;
    if (seams.messages)
        current.messages = seams.messages;
    if (seams.files)
        current.files = seams.files;
    if (seams.shell)
        current.shell = seams.shell;
    return previous;
}

MessageAnswer Notify(QWidget* parent, const QString& caption, const QString& text, MessageIcon icon) {
    return current.messages->Show(parent, {caption, text, icon, MessageButtons::Ok, MessageAnswer::Ok});
}

MessageAnswer Ask(QWidget* parent, const QString& caption, const QString& text, MessageIcon icon,
                  MessageAnswer defaultButton) {
    return current.messages->Show(parent, {caption, text, icon, MessageButtons::YesNo, defaultButton});
}

}  // namespace Desktop
