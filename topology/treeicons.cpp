/*
 * Paints small badge icons: a coloured rounded bar or disc with a short white label in the middle.
 * Draw does the painting, and the functions after it only choose the fill, the label and the
 * shape. TypeIcon translates the tree view's image index into a product type or the group disc.
 */
#include "topology/treeicons.h"

#include <QPainter>
#include <QPixmap>

namespace orv {

namespace {

QIcon Draw(const QColor& fill, const QString& label, int size, bool round) {
    QPixmap pm(size, size);
    // A new pixmap starts with undefined content, and the shape leaves the corners uncovered.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fill.darker(160), 1));
    p.setBrush(fill);
    QRectF r(1.5, size * 0.2, size - 3, size * 0.6);
    if (round)
        p.drawEllipse(QRectF(1.5, 1.5, size - 3, size - 3));
    else
        p.drawRoundedRect(r, 3, 3);
    QFont f = p.font();
    f.setPixelSize(std::max(7, size / 3));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, label);
    p.end();
    return QIcon(pm);
}

} // namespace

QIcon ProductTypeIcon(int t, int size) {
    if (t < 0 || t > 18)
        t = 0;
    static const char* const kLabels[19] = {"--", "SP", "?",  "TX", "?",  "MX", "MX",
                                            "MX", "RX", "?",  "?",  "SW", "MX", "MX",
                                            "RP", "?",  "EX", "TV", "BC"};
    // The factor 37 sets neighbouring types apart on the colour wheel: type 14 gives 518 % 360,
    // hue 158. Type 0, which also stands for out-of-range values, stays grey.
    const QColor fill = t == 0 ? QColor(150, 150, 150) : QColor::fromHsv((t * 37) % 360, 160, 170);
    return Draw(fill, kLabels[t], size, false);
}

QIcon DeviceIcon(int k, int size) {
    const QColor fill = QColor::fromHsv((k * 23 + 200) % 360, 120, 180);
    return Draw(fill, QString::number(k), size, false);
}

QIcon GroupIcon(int size) {
    return Draw(QColor(70, 120, 200), "G", size, true);
}

QIcon TypeIcon(int index, int size) {
    switch (index) {
    case 0:
        return ProductTypeIcon(1, size);
    case 2:
        return ProductTypeIcon(8, size);
    case 3:
        return ProductTypeIcon(14, size);
    case 4:
        return ProductTypeIcon(17, size);
    case 5:
        return ProductTypeIcon(16, size);
    case 6:
        return GroupIcon(size);
    default:
        return ProductTypeIcon(5, size);
    }
}

} // namespace orv
