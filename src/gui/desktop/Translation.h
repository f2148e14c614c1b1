// Qt's own texts in Chinese: the standard dialogs and buttons (the file dialog's "查找范围", "文件名",
// "保存", "取消"), whatever the system's language, since the whole interface is Chinese.
#pragma once

namespace Desktop {

// Loads Qt's Simplified Chinese translation into the running application. False when it is not installed
// (the dialogs then stay in English); nothing else changes.
bool InstallChineseTranslation();

}  // namespace Desktop
