// Fonts, colours and pictures the windows share.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>

namespace Desktop {

// 宋体 (SimSun) at the given size, with the CJK fonts of this system standing in where it is missing.
QFont SongTi(double points);

// The background of selected cells in every grid of the main window.
inline const QColor kSelectionBackground{209, 233, 254};

// The program's icon: an open book.
QIcon ProgramIcon();

}  // namespace Desktop
