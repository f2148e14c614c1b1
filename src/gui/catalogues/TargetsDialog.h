// The dialog of the cataloguer's public catalogues (Z39.50 and SRU targets): the list on the left, the
// chosen target's settings on the right (name, address, port, database, record syntax, character set,
// account, time-out, and whether a batch run asks it), add, remove, move up, OK and cancel. The
// passwords it returns go to the desktop's keyring, never into the list file.
#pragma once

#include "catalogue/Target.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace Catalogues {

class TargetsDialog : public QDialog {
    Q_OBJECT

  public:
    TargetsDialog(QWidget* owner, std::vector<Catalogue::Target> targets);

    // The list as edited (when the dialog was accepted).
    const std::vector<Catalogue::Target>& Targets() const { return targets_; }

    void accept() override;

  private:
    void Show(int row);
    void Keep();
    void ShowProtocol();
    void Add();
    void Remove();
    void MoveUp();

    std::vector<Catalogue::Target> targets_;
    int shown_ = -1;
    bool showing_ = false;

    QListWidget* TargetList;
    QLineEdit* TargetName;
    QLineEdit* TargetHost;
    QSpinBox* TargetPort;
    QLineEdit* TargetDatabase;
    QComboBox* TargetSyntax;
    QComboBox* TargetCharset;
    QLineEdit* TargetUser;
    QLineEdit* TargetPassword;
    QSpinBox* TargetTimeout;
    QCheckBox* TargetBatch;
    QCheckBox* TargetOwn;
    QCheckBox* TargetCnmarc;
    QPushButton* AddTarget;
    QPushButton* RemoveTarget;
    QPushButton* MoveTargetUp;
};

}  // namespace Catalogues
