// The batch tab's list coming in: a file of ISBNs read off the window's thread, de-duplicated when the
// cataloguer wants it, and loaded into the run; a file that is no list is refused and the list shown stays.
#include "mainwindow/BatchTab.h"

#include "batch/IsbnListFile.h"
#include "controls/FlexGrid.h"
#include "desktop/BlockingCall.h"
#include "desktop/Seams.h"
#include "desktop/Text.h"
#include "isbn/IsbnForms.h"
#include "mainwindow/IsbnList.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <exception>
#include <utility>
#include <vector>

namespace MainWindow {

using Desktop::MessageAnswer;
using Desktop::MessageIcon;

void BatchTab::LoadIsbnList() {
    if (RefusedDuringRun(QStringLiteral("加载ISBN")))
        return;
    const QString path = Desktop::Current().files->Show(
        Window(), {QStringLiteral("(*.txt)|*.txt|All Files|*.*"), QStringLiteral("打开ISBN文件"), QString(),
                   Desktop::FileDialogMode::Open});
    if (path.isEmpty()) {
        CmdBat[kStartStopButton]->setEnabled(false);
        return;
    }
    // The list shown stays until the file is read: a file refused gives the reason and keeps it.
    const QString countText = Label4[0]->text();
    const bool countShown = Label4[0]->isVisible();
    Label4[0]->setText(QStringLiteral("正在加载ISBN..."));
    Label4[0]->show();
    Label4[0]->repaint();
    const auto keepList = [this, &countText, countShown, &path] {
        Label4[0]->setText(countText);
        Label4[0]->setVisible(countShown);
        Desktop::Notify(Window(), QStringLiteral("错误提示"),
                        QStringLiteral("内存不足，无法载入ISBN列表：\n%1\n\n原来的ISBN列表保持不变。")
                            .arg(QDir::toNativeSeparators(path)),
                        MessageIcon::Critical);
    };
    Batch::IsbnListRead read;
    try {
        // Read off the window's thread: a list of a million lines takes a moment, and the window repaints.
        const std::string file = QFile::encodeName(path).toStdString();
        read = Desktop::RunBlocking([&file] { return Batch::ReadIsbnListFile(file, false); });
    } catch (const std::exception&) {
        keepList();  // no memory for the new list: the old one stays
        return;
    }
    // A file that is no list is refused before anything is asked about it.
    if (read.outcome == Batch::ListOutcome::NotRegularFile || read.outcome == Batch::ListOutcome::NotText) {
        Label4[0]->setText(countText);
        Label4[0]->setVisible(countShown);
        Desktop::Notify(Window(), QStringLiteral("错误提示"),
                        QStringLiteral("%1\n%2\n\n原来的ISBN列表保持不变。")
                            .arg(read.outcome == Batch::ListOutcome::NotText
                                     ? QStringLiteral("所选文件不是文本文件，无法读取ISBN：")
                                     : QStringLiteral("所选的不是普通文件（文件夹、管道或设备），无法读取ISBN："),
                                 QDir::toNativeSeparators(path)),
                        MessageIcon::Critical);
        return;
    }
    // The list the file replaces is emptied before the questions about the new one.
    run_.Load({});
    lists_[0]->Reset();
    const bool dedupe =
        Desktop::Ask(Window(), QStringLiteral("操作询问"),
                     QStringLiteral("本次导入的ISBN号是否去掉重复ISBN号(需要较多时间)？（Y/N）"),
                     MessageIcon::Information, MessageAnswer::Yes) == MessageAnswer::Yes;
    if (dedupe) {
        try {
            read.lines = Desktop::RunBlocking([&read] { return Batch::WithoutDuplicates(std::move(read.lines)); });
        } catch (const std::exception&) {
            // no memory to de-duplicate: the list as read
        }
    }
    // Lines that hold no ISBN (a spreadsheet's header, a note, a wrong check digit) are never found by
    // ISBN: the cataloguer is told how many and may leave them out.
    std::vector<std::size_t> noIsbn;
    for (std::size_t i = 0; i < read.lines.size(); ++i) {
        if (!Isbn::Key(read.lines[i]))
            noIsbn.push_back(i);
    }
    if (!noIsbn.empty()) {
        QStringList examples;
        for (std::size_t k = 0; k < noIsbn.size() && k < 3; ++k)
            examples << QStringLiteral("“%1”").arg(Desktop::ToQString(read.lines[noIsbn[k]]));
        const QString question =
            QStringLiteral("列表中有%1行不是有效的ISBN（不是ISBN，或校验位不对），例如：%2%3。\n是否去掉这些行？（Y/N）")
                .arg(noIsbn.size())
                .arg(examples.join(QStringLiteral("、")))
                .arg(noIsbn.size() > 3 ? QStringLiteral("等") : QString());
        if (Desktop::Ask(Window(), QStringLiteral("操作询问"), question, MessageIcon::Question, MessageAnswer::No) ==
            MessageAnswer::Yes) {
            std::vector<std::u16string> kept;
            kept.reserve(read.lines.size() - noIsbn.size());
            for (std::size_t i = 0, k = 0; i < read.lines.size(); ++i) {
                if (k < noIsbn.size() && noIsbn[k] == i)
                    ++k;
                else
                    kept.push_back(std::move(read.lines[i]));
            }
            read.lines = std::move(kept);
        }
    }
    try {
        run_.Load(std::move(read.lines));
    } catch (const std::exception&) {
        keepList();
        return;
    }
    lists_[0]->Reset();
    const int n = lists_[0]->Count();
    if (n == 0) {
        Desktop::Notify(Window(), QStringLiteral("错误提示"), QStringLiteral("没有任何ISBN数据"),
                        MessageIcon::Information);
        CmdBat[kStartStopButton]->setEnabled(false);
        return;
    }
    ISBNGrid1[0]->setToolTip(QStringLiteral("载入的有效ISBN数约%1条！").arg(n));
    Label4[0]->setText(QStringLiteral("ISBN:%1条！").arg(n));
    CmdBat[kLoadButton]->setText(QStringLiteral("重载ISBN"));
    CmdBat[kStartStopButton]->setEnabled(true);
}

}  // namespace MainWindow
