// Fonts and pictures the windows share.
#pragma once

#include <QFont>
#include <QIcon>

namespace Desktop {

// 宋体 (SimSun) at the given size, with the CJK fonts of this system standing in where it is missing.
QFont SongTi(double points);

// The program's icon: an open book.
QIcon ProgramIcon();

}  // namespace Desktop
