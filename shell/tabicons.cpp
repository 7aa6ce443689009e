/*
 * Paints the tab icons in code on a transparent 16 by 16 pixmap, with no image files. TabIcon
 * brings the title kind into range and Draw picks the shape by it; nothing is cached, so each call
 * paints anew.
 */
#include "shell/tabicons.h"

#include "shell/core/pagechoice.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace orv {

namespace {

QIcon Draw(uint8_t kind) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x1F, 0x4E, 0x79);
    p.setPen(QPen(ink, 1.5));
    switch (kind) {
    case kTitleInfo: // an "i" in a disc
        p.setBrush(QColor(0xBB, 0xDE, 0xFB));
        // The 1.5 wide pen reaches 0.75 past the shape: a disc from 1.5 to 14.5 covers 0.75 to
        // 15.25 and is not cut at the edge.
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.drawLine(QPointF(8, 7), QPointF(8, 12));
        p.drawPoint(QPointF(8, 4.5));
        break;
    case kTitleVideo: // a screen with a play mark
        p.setBrush(QColor(0xE3, 0xF2, 0xFD));
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.5, 1.5);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(6.5, 5.5), QPointF(6.5, 10.5), QPointF(10.5, 8)}));
        break;
    case kTitleSetting: // crossing routes
        p.drawLine(QPointF(2, 4), QPointF(14, 12));
        p.drawLine(QPointF(2, 12), QPointF(14, 4));
        p.setBrush(ink);
        for (double y : {4.0, 12.0}) {
            p.drawEllipse(QPointF(2, y), 1.5, 1.5);
            p.drawEllipse(QPointF(14, y), 1.5, 1.5);
        }
        break;
    case kTitleSchedule: // a clock
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        break;
    case kTitleUpgrade: { // an upward arrow
        QPainterPath arrow;
        arrow.moveTo(8, 1.5);
        arrow.lineTo(14, 8);
        arrow.lineTo(10, 8);
        arrow.lineTo(10, 14.5);
        arrow.lineTo(6, 14.5);
        arrow.lineTo(6, 8);
        arrow.lineTo(2, 8);
        arrow.closeSubpath();
        p.setBrush(QColor(0xC8, 0xE6, 0xC9));
        p.drawPath(arrow);
        break;
    }
    case kTitleEdid: // a monitor
        p.setBrush(QColor(0xE0, 0xE0, 0xE0));
        p.drawRect(QRectF(1.5, 2.5, 13, 9));
        p.drawLine(QPointF(8, 11.5), QPointF(8, 14));
        p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
        break;
    case kTitleTools: // a spanner
        // The handle needs a thicker pen; the normal one is set again before the jaw.
        p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 13), QPointF(10, 6));
        p.setPen(QPen(ink, 1.5));
        p.setBrush(Qt::NoBrush);
        // Angles count in sixteenths of a degree, counter-clockwise from three o'clock: from 200
        // over 270 degrees ends at 110, which leaves the jaw open at the upper left.
        p.drawArc(QRectF(8, 1.5, 6.5, 6.5), 200 * 16, 270 * 16);
        break;
    default: // debug: a chip with pins
        p.setBrush(QColor(0x42, 0x42, 0x42));
        p.drawRect(QRectF(4, 4, 8, 8));
        for (double o : {5.5, 8.0, 10.5}) {
            p.drawLine(QPointF(o, 1.5), QPointF(o, 4));
            p.drawLine(QPointF(o, 12), QPointF(o, 14.5));
        }
        break;
    }
    // Painting must end before the icon takes the pixmap.
    p.end();
    return QIcon(pixmap);
}

} // namespace

QIcon TabIcon(uint8_t titleKind) {
    // A kind at or past the title count gets the debug chip.
    return Draw(titleKind < kPageTitleCount ? titleKind : kTitleDebug);
}

} // namespace orv
