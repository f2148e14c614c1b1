// The batch tab's list coming in: a file of ISBNs read off the window's thread, de-duplicated when the
// cataloguer wants it, and loaded into the run; a file that is no list is refused and the list shown stays.
#include "mainwindow/BatchTab.h"

#include "batch/IsbnListFile.h"
#include "controls/FlexGrid.h"
#include "desktop/BlockingCall.h"
#include "desktop/Seams.h"
#include "mainwindow/IsbnList.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <exception>
#include <utility>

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
    Label5->clear();  // a new list: no run of it has made progress yet
}

}  // namespace MainWindow
