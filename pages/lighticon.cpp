/*
 * Paints a 32 by 32 pixmap on a transparent ground for the requested state and returns it as an
 * icon; each call draws afresh and nothing is kept between calls.
 */
#include "pages/lighticon.h"

#include <QPainter>
#include <QPixmap>

namespace orv {

QIcon MakeLightIcon(int state) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(4, 4, 24, 24);
    switch (state) {
    case kLightYes:
        p.setPen(QPen(QColor(0x1B, 0x5E, 0x20), 2));
        p.setBrush(QColor(0x43, 0xA0, 0x47));
        p.drawEllipse(disc);
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(QPointF(10, 16), QPointF(14, 21));
        p.drawLine(QPointF(14, 21), QPointF(22, 11));
        break;
    case kLightNo:
        p.setPen(QPen(QColor(0x61, 0x61, 0x61), 2));
        p.setBrush(QColor(0xBD, 0xBD, 0xBD));
        p.drawEllipse(disc);
        p.setPen(QPen(QColor(0x61, 0x61, 0x61), 3));
        p.drawLine(QPointF(10, 16), QPointF(22, 16));
        break;
    // Every value other than kLightYes and kLightNo lands here, so an unexpected state shows as
    // undetermined rather than as a present or absent feature.
    default:
        p.setPen(QPen(QColor(0xF5, 0x7F, 0x17), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(disc);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF5, 0x7F, 0x17));
        p.drawEllipse(QRectF(13, 13, 6, 6));
        break;
    }
    p.end();
    return QIcon(pixmap);
}

} // namespace orv
