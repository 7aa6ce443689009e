#include "pages/broadnodeicons.h"

#include <QPainter>
#include <QPolygonF>

namespace orv {

namespace {

enum class Look { Off, On, Blocked };

// A function symbol: a coloured tile with its letter; off is grey and struck through, blocked
// upstream is amber with a bar across the top.
QIcon FunctionIcon(char letter, Look look, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = look == Look::On        ? QColor(40, 160, 70)
                        : look == Look::Blocked ? QColor(225, 150, 30)
                                                : QColor(150, 150, 150);
    p.setPen(QPen(fill.darker(150), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1.5, 1.5, size - 3, size - 3), size / 6.0, size / 6.0);
    QFont f = p.font();
    f.setPixelSize(std::max(8, size * 2 / 3));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QString(QChar(letter)));
    if (look == Look::Off) {
        p.setPen(QPen(QColor(200, 30, 30), std::max(1.5, size / 10.0)));
        p.drawLine(QPointF(3, size - 3), QPointF(size - 3, 3));
    } else if (look == Look::Blocked) {
        p.setPen(QPen(QColor(120, 40, 0), std::max(1.5, size / 8.0)));
        p.drawLine(QPointF(3, 3.5), QPointF(size - 3, 3.5));
    }
    p.end();
    return QIcon(pm);
}

QIcon Symbol(int id, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    switch (id) {
    case 301: // temporary on: a green disc
        p.setBrush(QColor(40, 170, 70));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
        break;
    case 302: // temporary off: a red square
        p.setBrush(QColor(200, 40, 40));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
        break;
    case 480: // cancel: a cross
        p.setPen(QPen(QColor(90, 90, 90), std::max(1.5, s / 8)));
        p.drawLine(QPointF(s * 0.2, s * 0.2), QPointF(s * 0.8, s * 0.8));
        p.drawLine(QPointF(s * 0.8, s * 0.2), QPointF(s * 0.2, s * 0.8));
        break;
    case 409: // no port to act on: a grey dash
        p.setPen(QPen(QColor(160, 160, 160), std::max(2.0, s / 8)));
        p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.8, s * 0.5));
        break;
    case 474:
    case 1223:
    case 475:
    case 1222: { // tuning arrows, up or down, blue or grey
        const bool up = id == 474 || id == 1223;
        const bool enabled = id == 474 || id == 475;
        p.setBrush(enabled ? QColor(30, 90, 200) : QColor(175, 175, 175));
        p.setPen(Qt::NoPen);
        QPolygonF tri;
        if (up)
            tri << QPointF(s / 2, s * 0.15) << QPointF(s * 0.85, s * 0.8)
                << QPointF(s * 0.15, s * 0.8);
        else
            tri << QPointF(s / 2, s * 0.85) << QPointF(s * 0.85, s * 0.2)
                << QPointF(s * 0.15, s * 0.2);
        p.drawPolygon(tri);
        break;
    }
    default:
        p.end();
        return {};
    }
    p.end();
    return QIcon(pm);
}

} // namespace

QIcon BroadNodeIcon(int id, int size) {
    struct Entry {
        int id;
        char letter;
        Look look;
    };
    static const Entry kFunctions[] = {
        {407, 'V', Look::Off}, {408, 'V', Look::On}, {479, 'V', Look::Blocked},
        {401, 'A', Look::Off}, {402, 'A', Look::On}, {476, 'A', Look::Blocked},
        {405, 'R', Look::Off}, {406, 'R', Look::On}, {478, 'R', Look::Blocked},
        {404, 'B', Look::Off}, {403, 'B', Look::On}, {477, 'B', Look::Blocked},
    };
    for (const Entry& e : kFunctions)
        if (e.id == id)
            return FunctionIcon(e.letter, e.look, size);
    return Symbol(id, size);
}

QPixmap BroadNodeBitmap(int id) {
    QColor fill;
    switch (id) {
    case 160:
        fill = QColor(40, 80, 220);
        break;
    case 161:
        fill = QColor(40, 170, 60);
        break;
    case 162:
        fill = QColor(210, 40, 40);
        break;
    case 1416:
        fill = QColor(60, 60, 60);
        break;
    case 163:
        fill = QColor(200, 200, 200);
        break;
    default:
        return {};
    }
    QPixmap pm(30, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1, 2, 28, 8), 3, 3);
    p.end();
    return pm;
}

} // namespace orv
