// The batch tab's two ways to take its lists out of the program: the not-found list appended to a text
// file, and either list put on the clipboard by a double click.
#include "mainwindow/BatchTab.h"

#include "desktop/Seams.h"
#include "desktop/Text.h"
#include "mainwindow/ExportFlow.h"
#include "mainwindow/IsbnList.h"
#include "marc/MarcExport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <exception>
#include <string_view>
#include <vector>

namespace MainWindow {

using Desktop::MessageAnswer;
using Desktop::MessageIcon;

void BatchTab::ExportNotFoundList() {
    if (lists_[1]->Count() == 0)
        return;
    const QString path = Desktop::Current().files->Show(
        Window(), {QStringLiteral("文本形式|*.txt"), QStringLiteral("保存未命中的ISBN清单文件"),
                   QStringLiteral("NotFound"), Desktop::FileDialogMode::Save});
    if (path.isEmpty() || path == QStringLiteral("NotFound")) {
        Desktop::Notify(Window(), QStringLiteral("温馨提示"),
                        QStringLiteral("请选择未命中的ISBN清单导出路径？"), MessageIcon::Information);
        return;
    }
    try {
        // The same file form as the MARC export: each entry in GBK, then CR LF, appended, never half.
        std::vector<std::u16string_view> lines;
        lines.reserve(run_.NotFound().size());
        for (const Batch::NotFoundEntry& entry : run_.NotFound())
            lines.emplace_back(entry.entry);
        Decode::AppendExport(QFile::encodeName(path).toStdString(), lines);
    } catch (const Decode::ExportError& e) {
        Desktop::Notify(Window(), QStringLiteral("错误提示"),
                        QStringLiteral("%1\n%2\n\n原因：%3")
                            .arg(e.Written() ? QStringLiteral("未命中清单已全部写入文件，但关闭文件时出错：")
                                             : QStringLiteral("导出失败，未命中清单未写入文件："),
                                 QDir::toNativeSeparators(path), ExportFailureReason(e)),
                        MessageIcon::Critical);
        return;
    } catch (const std::exception&) {
        Desktop::Notify(Window(), QStringLiteral("错误提示"),
                        QStringLiteral("导出失败，未命中清单未写入文件：\n%1\n\n原因：内存不足")
                            .arg(QDir::toNativeSeparators(path)),
                        MessageIcon::Critical);
        return;
    }
    Desktop::Notify(Window(), QStringLiteral("温馨提示"), QStringLiteral("恭喜ISBN已全部导出!"),
                    MessageIcon::Information);
}

void BatchTab::CopyIsbnList(int index) {
    const TicksHeld held(*this);  // the run waits for the question's answer
    IsbnList& list = *lists_[static_cast<std::size_t>(index)];
    if (list.Count() == 0)
        return;
    const QString question = index == 0
                                 ? QStringLiteral("您双击改列表,是否需要复制列表内所有套录ISBN号？（Y/N）")
                                 : QStringLiteral("您双击改列表,是否需要复制列表内所有未命中ISBN号？（Y/N）");
    if (Desktop::Ask(Window(), QStringLiteral("操作提示"), question, MessageIcon::Information,
                     MessageAnswer::Yes) != MessageAnswer::Yes) {
        return;
    }
    QString text;
    for (int row = 0; row < list.Count(); ++row)
        text += Desktop::ToQString(list.Entry(row)) + QStringLiteral("\r\n");
    Desktop::Current().clipboard->SetText(text);
}

}  // namespace MainWindow
