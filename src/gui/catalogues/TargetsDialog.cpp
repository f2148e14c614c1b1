#include "catalogues/TargetsDialog.h"

#include "desktop/Controls.h"
#include "desktop/Seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <set>
#include <utility>

namespace Catalogues {

using Desktop::Named;

TargetsDialog::TargetsDialog(QWidget* owner, std::vector<Catalogue::Target> targets)
    : QDialog(owner), targets_(std::move(targets)) {
    setObjectName(QStringLiteral("TargetsDialog"));
    setWindowTitle(QStringLiteral("公共目录（Z39.50/SRU 检索目标）"));
    setModal(true);

    TargetList = Named(new QListWidget(this), QStringLiteral("TargetList"));
    TargetList->setMinimumWidth(170);
    AddTarget = Named(new QPushButton(QStringLiteral("添加(&A)"), this), QStringLiteral("AddTarget"));
    RemoveTarget = Named(new QPushButton(QStringLiteral("删除(&D)"), this), QStringLiteral("RemoveTarget"));
    MoveTargetUp = Named(new QPushButton(QStringLiteral("上移(&U)"), this), QStringLiteral("MoveTargetUp"));
    for (QPushButton* b : {AddTarget, RemoveTarget, MoveTargetUp})
        b->setAutoDefault(false);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(AddTarget);
    listButtons->addWidget(RemoveTarget);
    listButtons->addWidget(MoveTargetUp);
    auto* left = new QVBoxLayout;
    left->addWidget(TargetList);
    left->addLayout(listButtons);

    TargetName = Named(new QLineEdit(this), QStringLiteral("TargetName"));
    TargetHost = Named(new QLineEdit(this), QStringLiteral("TargetHost"));
    TargetHost->setPlaceholderText(QStringLiteral("主机名或地址；SRU 为 http://… 基地址"));
    TargetPort = Named(new QSpinBox(this), QStringLiteral("TargetPort"));
    TargetPort->setRange(1, 65535);
    TargetDatabase = Named(new QLineEdit(this), QStringLiteral("TargetDatabase"));
    TargetSyntax = Named(new QComboBox(this), QStringLiteral("TargetSyntax"));
    TargetSyntax->addItems({QStringLiteral("MARC 21"), QStringLiteral("UNIMARC / CNMARC")});
    TargetCharset = Named(new QComboBox(this), QStringLiteral("TargetCharset"));
    TargetCharset->addItems({QStringLiteral("UTF-8"), QStringLiteral("MARC-8"), QStringLiteral("GBK")});
    TargetUser = Named(new QLineEdit(this), QStringLiteral("TargetUser"));
    TargetPassword = Named(new QLineEdit(this), QStringLiteral("TargetPassword"));
    TargetPassword->setEchoMode(QLineEdit::Password);
    TargetPassword->setToolTip(QStringLiteral("密码保存在桌面的密钥环中，不写入文件"));
    TargetTimeout = Named(new QSpinBox(this), QStringLiteral("TargetTimeout"));
    TargetTimeout->setRange(1, 600);
    TargetTimeout->setSuffix(QStringLiteral(" 秒"));
    TargetBatch = Named(new QCheckBox(QStringLiteral("批量套录时，检索服务器未命中的ISBN也检索此目录"), this),
                        QStringLiteral("TargetBatch"));
    TargetOwn = Named(new QCheckBox(QStringLiteral("本馆目录：查看本馆是否已有每条命中记录的书（只能有一个）"), this),
                      QStringLiteral("TargetOwn"));
    TargetCnmarc = Named(new QCheckBox(QStringLiteral("把此目录的MARC 21记录转换为CNMARC"), this),
                         QStringLiteral("TargetCnmarc"));
    TargetCnmarc->setToolTip(QStringLiteral("本馆用CNMARC编目时勾选：外文书的MARC 21记录转换为CNMARC后列入结果"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("名称："), TargetName);
    form->addRow(QStringLiteral("地址："), TargetHost);
    form->addRow(QStringLiteral("端口："), TargetPort);
    form->addRow(QStringLiteral("数据库："), TargetDatabase);
    form->addRow(QStringLiteral("记录格式："), TargetSyntax);
    form->addRow(QStringLiteral("字符集："), TargetCharset);
    form->addRow(QStringLiteral("用户名："), TargetUser);
    form->addRow(QStringLiteral("密码："), TargetPassword);
    form->addRow(QStringLiteral("超时："), TargetTimeout);
    form->addRow(TargetBatch);
    form->addRow(TargetOwn);
    form->addRow(TargetCnmarc);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(form, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    auto* note = new QLabel(QStringLiteral("批量套录按列表顺序检索勾选的目录，同时发出检索，取第一个有记录的目录。"), this);
    note->setWordWrap(true);
    auto* all = new QVBoxLayout(this);
    all->addLayout(columns);
    all->addWidget(note);
    all->addWidget(buttons);

    for (const Catalogue::Target& target : targets_)
        TargetList->addItem(QString::fromStdString(target.name));
    connect(TargetList, &QListWidget::currentRowChanged, this, &TargetsDialog::Show);
    connect(AddTarget, &QPushButton::clicked, this, &TargetsDialog::Add);
    connect(RemoveTarget, &QPushButton::clicked, this, &TargetsDialog::Remove);
    connect(MoveTargetUp, &QPushButton::clicked, this, &TargetsDialog::MoveUp);
    connect(buttons, &QDialogButtonBox::accepted, this, &TargetsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TargetsDialog::reject);
    for (QLineEdit* edit : {TargetName, TargetHost, TargetDatabase, TargetUser, TargetPassword})
        connect(edit, &QLineEdit::textEdited, this, &TargetsDialog::Keep);
    for (QSpinBox* box : {TargetPort, TargetTimeout})
        connect(box, &QSpinBox::valueChanged, this, &TargetsDialog::Keep);
    for (QComboBox* box : {TargetSyntax, TargetCharset})
        connect(box, &QComboBox::currentIndexChanged, this, &TargetsDialog::Keep);
    connect(TargetBatch, &QCheckBox::toggled, this, &TargetsDialog::Keep);
    connect(TargetOwn, &QCheckBox::toggled, this, &TargetsDialog::Keep);
    connect(TargetCnmarc, &QCheckBox::toggled, this, &TargetsDialog::Keep);

    if (targets_.empty())
        Show(-1);
    else
        TargetList->setCurrentRow(0);
}

void TargetsDialog::Show(int row) {
    shown_ = row;
    showing_ = true;
    const bool any = row >= 0 && row < static_cast<int>(targets_.size());
    const Catalogue::Target target = any ? targets_[static_cast<std::size_t>(row)] : Catalogue::Target{};
    for (QWidget* w : std::initializer_list<QWidget*>{TargetName, TargetHost, TargetPort, TargetDatabase, TargetSyntax,
                                                      TargetCharset, TargetUser, TargetPassword, TargetTimeout,
                                                      TargetBatch, TargetOwn, TargetCnmarc, RemoveTarget, MoveTargetUp})
        w->setEnabled(any);
    TargetName->setText(QString::fromStdString(target.name));
    TargetHost->setText(QString::fromStdString(target.host));
    TargetPort->setValue(target.port);
    TargetDatabase->setText(QString::fromStdString(target.database));
    TargetSyntax->setCurrentIndex(target.syntax == Catalogue::Syntax::Unimarc ? 1 : 0);
    TargetCharset->setCurrentIndex(target.charset == Catalogue::Charset::Marc8 ? 1
                                   : target.charset == Catalogue::Charset::Gbk ? 2
                                                                               : 0);
    TargetUser->setText(QString::fromStdString(target.user));
    TargetPassword->setText(QString::fromStdString(target.password));
    TargetTimeout->setValue(target.timeoutSeconds);
    TargetBatch->setChecked(target.batchFallback);
    TargetOwn->setChecked(target.ownCatalogue);
    TargetCnmarc->setChecked(target.convertToCnmarc);
    ShowProtocol();
    showing_ = false;
}

void TargetsDialog::ShowProtocol() {
    // An SRU address holds its port and database: their fields are for Z39.50 only.
    const bool z3950 = TargetName->isEnabled() && !TargetHost->text().trimmed().startsWith(QStringLiteral("http"));
    TargetPort->setEnabled(z3950);
    TargetDatabase->setEnabled(z3950);
}

void TargetsDialog::Keep() {
    if (showing_ || shown_ < 0 || shown_ >= static_cast<int>(targets_.size()))
        return;
    Catalogue::Target& target = targets_[static_cast<std::size_t>(shown_)];
    target.name = TargetName->text().trimmed().toStdString();
    target.host = TargetHost->text().trimmed().toStdString();
    target.port = TargetPort->value();
    target.database = TargetDatabase->text().trimmed().toStdString();
    target.syntax = TargetSyntax->currentIndex() == 1 ? Catalogue::Syntax::Unimarc : Catalogue::Syntax::Marc21;
    target.charset = TargetCharset->currentIndex() == 1   ? Catalogue::Charset::Marc8
                     : TargetCharset->currentIndex() == 2 ? Catalogue::Charset::Gbk
                                                          : Catalogue::Charset::Utf8;
    target.user = TargetUser->text().toStdString();
    target.password = TargetPassword->text().toStdString();
    target.timeoutSeconds = TargetTimeout->value();
    target.batchFallback = TargetBatch->isChecked();
    target.ownCatalogue = TargetOwn->isChecked();
    target.convertToCnmarc = TargetCnmarc->isChecked();
    if (target.ownCatalogue) {
        // One own catalogue: marking this one unmarks any other.
        for (Catalogue::Target& other : targets_) {
            if (&other != &target)
                other.ownCatalogue = false;
        }
    }
    TargetList->item(shown_)->setText(QString::fromStdString(target.name));
    ShowProtocol();
}

void TargetsDialog::Add() {
    Catalogue::Target target;
    target.name = "新目录";
    targets_.push_back(target);
    TargetList->addItem(QString::fromStdString(target.name));
    TargetList->setCurrentRow(static_cast<int>(targets_.size()) - 1);
    TargetHost->setFocus();
}

void TargetsDialog::Remove() {
    const int row = shown_;
    if (row < 0 || row >= static_cast<int>(targets_.size()))
        return;
    targets_.erase(targets_.begin() + row);
    shown_ = -1;
    delete TargetList->takeItem(row);
    Show(TargetList->currentRow());
}

void TargetsDialog::MoveUp() {
    const int row = shown_;
    if (row <= 0 || row >= static_cast<int>(targets_.size()))
        return;
    std::swap(targets_[static_cast<std::size_t>(row)], targets_[static_cast<std::size_t>(row - 1)]);
    TargetList->item(row)->setText(QString::fromStdString(targets_[static_cast<std::size_t>(row)].name));
    TargetList->item(row - 1)->setText(QString::fromStdString(targets_[static_cast<std::size_t>(row - 1)].name));
    TargetList->setCurrentRow(row - 1);
}

void TargetsDialog::accept() {
    std::set<std::string> names;
    for (const Catalogue::Target& target : targets_) {
        QString problem;
        if (target.name.empty())
            problem = QStringLiteral("有一个目录没有名称。");
        else if (target.host.empty())
            problem = QStringLiteral("目录“%1”没有地址。").arg(QString::fromStdString(target.name));
        else if (!target.Sru() && target.database.empty())
            problem = QStringLiteral("目录“%1”没有数据库名。").arg(QString::fromStdString(target.name));
        else if (!names.insert(target.name).second)
            problem = QStringLiteral("有两个目录都叫“%1”。").arg(QString::fromStdString(target.name));
        if (!problem.isEmpty()) {
            Desktop::Notify(this, QStringLiteral("错误提示"), problem, Desktop::MessageIcon::Critical);
            return;
        }
    }
    QDialog::accept();
}

}  // namespace Catalogues
