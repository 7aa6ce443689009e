/*
 * Paints a 64 x 64 pixmap with QPainter and wraps it in a QIcon, so no image file is needed; a
 * QPixmap requires the GUI application object to exist first.
 */
#include "shell/appicon.h"

#include <QPainter>
#include <QPixmap>

namespace orv {

QIcon AppIcon() {
    // A distribution symbol: one source fanning out to three outputs.
    QPixmap pm(64, 64);
    // A new pixmap's pixels are undefined, so the corners outside the rounded square must be
    // cleared.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 90, 160));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 32), QPointF(30, 32));
    for (int y : {16, 32, 48})
        p.drawLine(QPointF(30, 32), QPointF(50, y));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(14, 32), 5, 5);
    return QIcon(pm);
}

} // namespace orv
