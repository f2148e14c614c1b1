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
#include <QFileInfo>
#include <QPushButton>
#include <QStringList>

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
    // The chosen file holds the real misses, the books to catalogue from scratch. The books the library
    // holds and the entries no source answered (or the run never searched) are no misses: each kind goes
    // to a file of its own beside it, named after it ("NotFound-本馆已有.txt", "NotFound-未能检索.txt").
    const QFileInfo chosen(path);
    const auto beside = [&chosen](const QString& kind) {
        const QString suffix = chosen.suffix();
        const QString name = (suffix.isEmpty() ? chosen.fileName() : chosen.completeBaseName()) + QLatin1Char('-') +
                             kind + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
        return chosen.dir().filePath(name);
    };
    struct Part {
        Batch::NotFoundKind kind;
        QString path;
        std::vector<std::u16string_view> lines;
    };
    std::vector<Part> parts = {{Batch::NotFoundKind::Miss, path, {}},
                               {Batch::NotFoundKind::Held, beside(QStringLiteral("本馆已有")), {}},
                               {Batch::NotFoundKind::Unanswered, beside(QStringLiteral("未能检索")), {}}};
    for (const Batch::NotFoundEntry& entry : run_.NotFound()) {
        for (Part& part : parts) {
            if (part.kind == Batch::KindOf(entry.reason))
                part.lines.emplace_back(entry.entry);
        }
    }
    QStringList told;
    for (const Part& part : parts) {
        if (part.lines.empty() && part.kind != Batch::NotFoundKind::Miss)
            continue;
        try {
            // The same file form as the MARC export: each entry in GBK, then CR LF, appended, never half.
            Decode::AppendExport(QFile::encodeName(part.path).toStdString(), part.lines);
        } catch (const Decode::ExportError& e) {
            Desktop::Notify(Window(), QStringLiteral("错误提示"),
                            QStringLiteral("%1\n%2\n\n原因：%3")
                                .arg(e.Written() ? QStringLiteral("未命中清单已全部写入文件，但关闭文件时出错：")
                                                 : QStringLiteral("导出失败，未命中清单未写入文件："),
                                     QDir::toNativeSeparators(part.path), ExportFailureReason(e)),
                            MessageIcon::Critical);
            return;
        } catch (const std::exception&) {
            Desktop::Notify(Window(), QStringLiteral("错误提示"),
                            QStringLiteral("导出失败，未命中清单未写入文件：\n%1\n\n原因：内存不足")
                                .arg(QDir::toNativeSeparators(part.path)),
                            MessageIcon::Critical);
            return;
        }
        if (part.kind != Batch::NotFoundKind::Miss)
            told << QStringLiteral("%1条%2的ISBN另存在：%3")
                        .arg(part.lines.size())
                        .arg(part.kind == Batch::NotFoundKind::Held ? QStringLiteral("本馆已有")
                                                                    : QStringLiteral("未能检索（不是未命中）"))
                        .arg(QDir::toNativeSeparators(part.path));
    }
    QString done = QStringLiteral("恭喜ISBN已全部导出!");
    if (!told.isEmpty())
        done += QStringLiteral("\n\n未命中的%1条写入所选文件；\n").arg(parts.front().lines.size()) + told.join(QStringLiteral("；\n")) +
                QStringLiteral("。");
    Desktop::Notify(Window(), QStringLiteral("温馨提示"), done, MessageIcon::Information);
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
