/*
 * Paints each command's icon from a few QPainter shapes, with the command id alone choosing the
 * shape. CommandIcon asks Draw for the normal pixmap and, where HasDisabledIcon says so, for a
 * grey one. Draw prepares a transparent canvas and the two colours, then leaves the shape to
 * Glyph. The functions share no state, so they may be called in any order.
 */
#include "shell/frameicons.h"

#include "session/commandids.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace orv {

namespace {

// Shapes are placed in fractions of w, the square left inside a 15 % margin m, so they scale with
// the icon: size 24 gives m = 3.6 and w = 16.8. The outline is a fourteenth of the size but at
// least 1 wide, which matters below size 14.
void Glyph(QPainter& p, int id, double s, const QColor& ink, const QColor& fill) {
    p.setPen(QPen(ink, std::max(1.0, s / 14)));
    p.setBrush(fill);
    const double m = s * 0.15, w = s - 2 * m;
    switch (id) {
    case ID_OPEN_DEVICE: // folder
        p.drawRect(QRectF(m, m + w * 0.25, w, w * 0.6));
        p.drawRect(QRectF(m, m + w * 0.1, w * 0.4, w * 0.15));
        break;
    case ID_SAVE_DEVICE:
    case ID_SAVE_DEVICE_AS: // disk
        p.drawRect(QRectF(m, m, w, w));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(m + w * 0.2, m, w * 0.6, w * 0.35));
        // This diagonal stroke is the only difference between the Save As icon and the Save icon.
        if (id == ID_SAVE_DEVICE_AS)
            p.drawLine(QPointF(m + w * 0.6, m + w * 0.9), QPointF(m + w, m + w * 0.5));
        break;
    case ID_NEW_DEVICE: // sheet with a fold
        p.drawRect(QRectF(m + w * 0.15, m, w * 0.7, w));
        p.drawLine(QPointF(m + w * 0.6, m), QPointF(m + w * 0.85, m + w * 0.25));
        break;
    case ID_DETECT_DEVICE: { // magnifier
        p.drawEllipse(QRectF(m, m, w * 0.65, w * 0.65));
        p.drawLine(QPointF(m + w * 0.6, m + w * 0.6), QPointF(m + w, m + w));
        break;
    }
    case ID_CONNECT_DEVICE:
    case ID_DISCONNECT_DEVICE: // plug, apart for disconnect
        p.drawRect(QRectF(m, m + w * 0.35, w * 0.35, w * 0.3));
        // The left half ends at 0.35 w. Connect starts the right half at 0.4, a gap of 0.05 w;
        // Disconnect starts it at 0.6, a gap of 0.25 w.
        p.drawRect(
            QRectF(m + w * (id == ID_CONNECT_DEVICE ? 0.4 : 0.6), m + w * 0.3, w * 0.35, w * 0.4));
        break;
    case ID_REBOOT_DEVICE: // circular arrow
        p.setBrush(Qt::NoBrush);
        // QPainter counts angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // the arc starts at 60 degrees and sweeps 300, which leaves the upper right open.
        p.drawArc(QRectF(m, m, w, w), 60 * 16, 300 * 16);
        p.drawLine(QPointF(m + w * 0.75, m), QPointF(m + w * 0.75, m + w * 0.25));
        break;
    case ID_APPLY_ALL_DEVICES: // three stacked boxes
        // Each box covers part of the one before. The last spans 0.4 w to 1.0 w, so a fourth box
        // or a larger step would run past the margin.
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(m + i * w * 0.2, m + i * w * 0.2, w * 0.6, w * 0.6));
        break;
    case ID_ADD_NEW_DEVICE:
    case ID_REMOVE_DEVICE: // plus / minus
        p.drawRect(QRectF(m, m + w * 0.4, w, w * 0.2));
        if (id == ID_ADD_NEW_DEVICE)
            p.drawRect(QRectF(m + w * 0.4, m, w * 0.2, w));
        break;
    case ID_COPY_DEVICE: // two sheets
        p.drawRect(QRectF(m, m, w * 0.6, w * 0.7));
        p.drawRect(QRectF(m + w * 0.4, m + w * 0.3, w * 0.6, w * 0.7));
        break;
    case ID_PARSE_DEVICE: // clipboard
        p.drawRect(QRectF(m + w * 0.1, m + w * 0.1, w * 0.8, w * 0.9));
        p.drawRect(QRectF(m + w * 0.35, m, w * 0.3, w * 0.2));
        break;
    case ID_EDIT_ALIAS: { // pencil
        QPainterPath path;
        path.moveTo(m, m + w);
        path.lineTo(m + w * 0.2, m + w * 0.6);
        path.lineTo(m + w * 0.8, m);
        path.lineTo(m + w, m + w * 0.2);
        path.lineTo(m + w * 0.4, m + w * 0.8);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case ID_JOIN_GROUP:
    case ID_QUIT_GROUP: // two circles joined / apart
        p.drawEllipse(QRectF(m, m + w * 0.25, w * 0.5, w * 0.5));
        // The circles are 0.5 w wide: starting the second at 0.4 overlaps them by 0.1 w, starting
        // it at 0.5 makes them just touch.
        p.drawEllipse(
            QRectF(m + w * (id == ID_JOIN_GROUP ? 0.4 : 0.5), m + w * 0.25, w * 0.5, w * 0.5));
        break;
    // Any id without a case of its own lands here too, so a new command shows the connector until
    // it gets a glyph.
    default: // communication port: a connector with pins
        p.drawRoundedRect(QRectF(m, m + w * 0.25, w, w * 0.5), 2, 2);
        p.setBrush(ink);
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QRectF(m + w * (0.12 + 0.2 * i), m + w * 0.45, w * 0.1, w * 0.1));
        break;
    }
}

QPixmap Draw(int id, int size, bool disabled) {
    QPixmap pm(size, size);
    // A new pixmap's pixels are undefined until filled; transparent lets the toolbar show around
    // the glyph.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = disabled ? QColor(150, 150, 150) : QColor(30, 60, 110);
    const QColor fill = disabled ? QColor(220, 220, 220) : QColor(120, 170, 230);
    Glyph(p, id, size, ink, fill);
    return pm;
}

} // namespace

bool HasDisabledIcon(int id) {
    // The toolbar table gives no disabled icon (a dash) to these: they show their normal one.
    switch (id) {
    case ID_OPEN_DEVICE:
    case ID_SAVE_DEVICE:
    case ID_SAVE_DEVICE_AS:
    case ID_DETECT_DEVICE:
    case ID_COMMUNICATION_PORT:
        return false;
    default:
        return true;
    }
}

QIcon CommandIcon(int id, int size) {
    QIcon icon;
    const QPixmap normal = Draw(id, size, false);
    icon.addPixmap(normal, QIcon::Normal);
    // The normal pixmap is registered for the disabled state explicitly, because QIcon would
    // otherwise derive a greyed one by itself.
    icon.addPixmap(HasDisabledIcon(id) ? Draw(id, size, true) : normal, QIcon::Disabled);
    return icon;
}

} // namespace orv
