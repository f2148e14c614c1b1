// The one file dialog: a filter of "description|pattern" pairs joined by "|", a title and a proposed
// name; it gives the chosen path, or exactly the proposed name when the user cancels, and the type
// chosen when asked.
#pragma once

#include <QString>

class QWidget;

namespace Desktop {

enum class FileDialogMode { Open, Save };

struct FileDialogRequest {
    QString filter;
    QString title;
    QString fileName;
    FileDialogMode mode = FileDialogMode::Open;
    // Where the dialog tells which of the filter's types was chosen (0 for the first), when given.
    int* chosenType = nullptr;
};

class FileDialog {
  public:
    virtual ~FileDialog() = default;
    virtual QString Show(QWidget* parent, const FileDialogRequest& request) = 0;
};

// The Qt implementation.
FileDialog& QtFileDialog();

// "文本形式|*.txt|All Files|*.*" as Qt writes filters: "文本形式 (*.txt);;All Files (*.*)".
QString QtFilter(const QString& filter);

}  // namespace Desktop
