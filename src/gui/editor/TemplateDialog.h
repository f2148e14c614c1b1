// The template of the library's own fields, as the cataloguer keeps it in the settings: field lines in
// MARC text with their placeholders, and whether every export adds them. A template that does not parse
// is refused with its line; a changed template counts {seq:N} from N again.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace Editor {

class TemplateDialog : public QDialog {
    Q_OBJECT

  public:
    explicit TemplateDialog(QWidget* owner);

    // Saves the template into the settings; false (the cataloguer told why) when it is not saved.
    bool Save();

  private:
    QLabel* Label1;
    QPlainTextEdit* Text1;
    QCheckBox* Check1;
    QPushButton* Command1;  // 确定
    QPushButton* Command2;  // 取消
};

}  // namespace Editor
