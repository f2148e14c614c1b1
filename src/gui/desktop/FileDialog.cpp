#include "desktop/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>
#include <QLocale>
#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace Desktop {

namespace {

// The dialog's size, type and date columns as the program's locale writes them (Chinese), not the
// system's: Qt's file model takes those from the system locale, which may well be English.
class ChineseColumns final : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        const QLocale locale;
        switch (index.column()) {
            case 1:
                return info.isDir() ? QString() : locale.formattedDataSize(info.size(), 1,
                                                                           QLocale::DataSizeTraditionalFormat);
            case 2:
                return info.isDir() ? QStringLiteral("文件夹") : QIdentityProxyModel::data(index, role);
            default:
                return locale.toString(info.lastModified(), QLocale::ShortFormat);
        }
    }
};

// Where each dialog (known by its title) was last used, and the type chosen there, kept between runs in
// the program's settings (Brevora/Brevora.conf in the user's configuration folder).
QString PlaceKey(const QString& title, const char* what) {
    return QStringLiteral("FileDialogs/") + QString::fromLatin1(title.toUtf8().toHex()) + QLatin1Char('/') +
           QLatin1String(what);
}

class QtFiles final : public FileDialog {
  public:
    QString Show(QWidget* parent, const FileDialogRequest& request) override {
        QFileDialog dialog(parent, request.title);
        QSettings settings(QStringLiteral("Brevora"), QStringLiteral("Brevora"));
        const QString folder = settings.value(PlaceKey(request.title, "folder")).toString();
        // A dialog not used before (or whose folder is gone) opens in the home folder, not where another
        // dialog was last.
        dialog.setDirectory(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath());
        dialog.setProxyModel(new ChineseColumns(&dialog));
        // A Chinese date is wider than the column Qt gives it: the date shows whole.
        if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
            view->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
        dialog.setNameFilter(QtFilter(request.filter));
        const QStringList types = dialog.nameFilters();
        const int type = settings.value(PlaceKey(request.title, "type"), -1).toInt();
        if (type > 0 && type < types.size())
            dialog.selectNameFilter(types[type]);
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
        const int chosen = std::max<int>(0, static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())));
        if (request.chosenType)
            *request.chosenType = chosen;
        const QString path = dialog.selectedFiles().constFirst();
        settings.setValue(PlaceKey(request.title, "folder"), QFileInfo(path).absolutePath());
        settings.setValue(PlaceKey(request.title, "type"), chosen);
        return QDir::toNativeSeparators(path);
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
        const QString patterns =
            QStringLiteral("(") + QString(pieces[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
        // A description that already names its patterns ("(*.txt)") is shown once, not "(*.txt) (*.txt)".
        filters << (pieces[i].endsWith(patterns) ? pieces[i] : pieces[i] + QLatin1Char(' ') + patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace Desktop
