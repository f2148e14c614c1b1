// Fonts, colours and pictures the windows share.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>

namespace Desktop {

// 宋体 (SimSun) at the given size, with the CJK fonts of this system standing in where it is missing.
QFont SongTi(double points);

// The program's ordinary text: 9 pt in the system's CJK sans-serif font. Controls the design gives a font
// of their own (宋体 10.5 pt boxes, the login link) keep theirs.
QFont OrdinaryFont();

// The background of selected cells in every grid of the main window.
inline const QColor kSelectionBackground{209, 233, 254};

// The program's icon: an open book.
QIcon ProgramIcon();

}  // namespace Desktop
