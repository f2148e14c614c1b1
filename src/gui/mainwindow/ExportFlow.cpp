#include "mainwindow/ExportFlow.h"

#include "controls/FlexGrid.h"
#include "desktop/Seams.h"
#include "desktop/Text.h"
#include "mainwindow/ResultPane.h"
#include "marc/MarcExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

namespace MainWindow {

void ExportMarc(QWidget* window, ResultPane& pane) {
    if (pane.Busy())
        return;
    const ResultGrid& results = pane.Results();
    const int current = pane.Grid().Row();
    if (current < 1 || current >= results.Rows() || results.Cell(current, Decode::kRecordColumn).empty())
        return;
    if (results.Rows() <= 1)
        return;
    const auto ask = [window](const QString& text) {
        return Desktop::Ask(window, QStringLiteral("温馨提示"), text, Desktop::MessageIcon::Information,
                            Desktop::MessageAnswer::No) == Desktop::MessageAnswer::Yes;
    };
    if (!ask(QStringLiteral("是否确定导出本次数据到ISO文件！")))
        return;
    const QString path = Desktop::Current().files->Show(
        window, {QStringLiteral("(ISO2709格式)|*.ISO|文本形式|*.txt"), QStringLiteral("保存Marc文件"),
                 QString(), Desktop::FileDialogMode::Save});
    if (path.isEmpty())
        return;  // cancelled: nothing to write to
    if (QFileInfo::exists(path) && !ask(QStringLiteral("该文件已存在，是否追加Marc数据！")))
        return;

    const auto failed = [window, &path](const QString& what, const QString& reason) {
        Desktop::Notify(
            window, QStringLiteral("错误提示"),
            QStringLiteral("%1\n%2\n\n原因：%3").arg(what, QDir::toNativeSeparators(path), reason),
            Desktop::MessageIcon::Critical);
    };
    try {
        std::vector<std::u16string_view> records;
        records.reserve(static_cast<std::size_t>(results.DataRowCount()));
        for (int row = 1; row < results.Rows(); ++row)
            records.push_back(results.Cell(row, Decode::kRecordColumn));
        Decode::AppendExport(QFile::encodeName(path).toStdString(), records);
    } catch (const Decode::ExportError& e) {
        failed(e.Written() ? QStringLiteral("数据已全部写入文件，但关闭文件时出错：")
                           : QStringLiteral("导出失败，数据未写入文件："),
               ExportFailureReason(e));
        return;
    } catch (const std::exception&) {
        failed(QStringLiteral("导出失败，数据未写入文件："), QStringLiteral("内存不足"));
        return;
    }
    if (!ask(QStringLiteral("数据已全部导出，是否查看文件！")))
        return;
    if (const auto folder = Decode::ExportFolder(path.toStdU16String()))
        Desktop::openTheDir(window, Desktop::ToQString(*folder));
}

QString ExportFailureReason(const Decode::ExportError& error) {
    const std::u16string_view reason = Decode::ExportFailureReason(error.Error());
    return reason.empty() ? QString::fromLocal8Bit(std::strerror(error.Error())) : Desktop::ToQString(reason);
}

}  // namespace MainWindow
