/*
 * Paints the small pictures in memory with QPainter, at fixed pixel coordinates for the two
 * 32-pixel icons and at the caller's size for the swatch.
 */
#include "pages/clockicons.h"

#include "widgets/colorref.h"

#include <QPainter>

namespace orv {

QIcon MakeBatteryIcon(bool low) {
    QPixmap pixmap(32, 32);
    // A new QPixmap has undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline(0x42, 0x42, 0x42);
    p.setPen(QPen(outline, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 9, 23, 14), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(outline);
    p.drawRect(QRectF(26, 13, 3, 6));
    // A full green charge, or a short red one.
    p.setBrush(low ? QColor(0xE5, 0x39, 0x35) : QColor(0x43, 0xA0, 0x47));
    // The body spans x 3 to 26, so the full charge, from 6 to 23, leaves 3 on each side; the low
    // one ends at 11.
    p.drawRect(QRectF(6, 12, low ? 5 : 17, 8));
    p.end();
    return QIcon(pixmap);
}

QIcon MakeClockIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x37, 0x47, 0x4F), 2));
    p.setBrush(QColor(0xFA, 0xFA, 0xFA));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.drawLine(QPointF(16, 16), QPointF(16, 8));
    p.drawLine(QPointF(16, 16), QPointF(22, 19));
    p.end();
    return QIcon(pixmap);
}

QPixmap MakeSwatch(uint32_t colour, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(ColorFromRef(colour));
    QPainter p(&pixmap);
    p.setPen(QColor(0x30, 0x30, 0x30));
    // A one-pixel outline covers one pixel more than the rectangle's size, hence the - 1.
    p.drawRect(0, 0, size - 1, size - 1);
    p.end();
    return pixmap;
}

} // namespace orv
