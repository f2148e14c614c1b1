/*
 * Builds the shared fonts and the program's icon afresh at every call. The fonts list their
 * families in order of preference, and the icon is painted in code at three sizes.
 */
#include "desktop/Look.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStringList>

namespace Desktop {

QFont SongTi(double points) {
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("NSimSun"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSizeF(points);
    return font;
}

QFont OrdinaryFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("sans-serif")});
    font.setPointSizeF(9);
    return font;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The drawing uses a grid of 16 by 16 units and s is the pixels per unit: at size 48 it is
        // 3, so the spine at x = 8 falls on pixel 24.
        const qreal s = size / 16.0;
        painter.setPen(QPen(QColor(0x1F, 0x4E, 0x8C), s));
        painter.setBrush(QColor(0xE8, 0xF1, 0xFB));
        QPainterPath left;
        left.moveTo(8 * s, 4 * s);
        left.cubicTo(6 * s, 2.5 * s, 3 * s, 2.5 * s, 1 * s, 3.5 * s);
        left.lineTo(1 * s, 13.5 * s);
        left.cubicTo(3 * s, 12.5 * s, 6 * s, 12.5 * s, 8 * s, 14 * s);
        left.closeSubpath();
        painter.drawPath(left);
        // Mirrors the left page about the spine: x becomes 16 - x in grid units, so the outer edge
        // at 1 lands on 15 and the spine at 8 stays put.
        painter.drawPath(QTransform(-1, 0, 0, 1, 16 * s, 0).map(left));
        painter.setPen(QPen(QColor(0x3A, 0x7B, 0xD5), s * 0.8));
        for (const qreal y : {6.0, 8.5, 11.0}) {
            painter.drawLine(QPointF(2.5 * s, y * s), QPointF(6.5 * s, (y + 0.6) * s));
            painter.drawLine(QPointF(9.5 * s, (y + 0.6) * s), QPointF(13.5 * s, y * s));
        }
        // Painting must end before the icon takes the pixmap, which should not be copied while a
        // painter is active on it.
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

}  // namespace Desktop
