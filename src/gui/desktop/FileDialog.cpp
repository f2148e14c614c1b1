#include "desktop/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include <algorithm>

namespace Desktop {

namespace {

class QtFiles final : public FileDialog {
  public:
    QString Show(QWidget* parent, const FileDialogRequest& request) override {
        QFileDialog dialog(parent, request.title);
        dialog.setNameFilter(QtFilter(request.filter));
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setAcceptMode(request.mode == FileDialogMode::Save ? QFileDialog::AcceptSave
                                                                  : QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);  // an open dialog does not insist that the file exists
        if (!request.fileName.isEmpty()) {
            dialog.selectFile(request.fileName);
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return request.fileName;
        }
        if (request.chosenType)
            *request.chosenType =
                std::max<int>(0, static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())));
        return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    }
};

}  // namespace

FileDialog& QtFileDialog() {
    static QtFiles files;
    return files;
}

QString QtFilter(const QString& filter) {
    const QStringList pieces = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        filters << pieces[i] + QStringLiteral(" (") +
                       QString(pieces[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace Desktop
