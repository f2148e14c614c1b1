// The MARC export of the result grid, started by the search tab's 导出 and the batch tab's 导出MARC: its
// questions, the save dialog, the file appended to, and the offer to open the file's folder.
#pragma once

#include <QString>

class QWidget;

namespace Files {
class ExportError;
}

namespace MainWindow {

class ResultPane;

// Exports every row's record on behalf of `window`; does nothing while rows are being written.
void ExportMarc(QWidget* window, ResultPane& pane);

// Why a file could not be written, as the cataloguer is told: in Chinese for the common reasons, the
// system's own text for the rest.
QString ExportFailureReason(const Files::ExportError& error);

}  // namespace MainWindow
