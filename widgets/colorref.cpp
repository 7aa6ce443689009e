/*
 * Converts colours one byte at a time: 0x00B1FFFF gives red 255, green 255, blue 177, and the top
 * byte is ignored.
 */
#include "widgets/colorref.h"

namespace orv {

QColor ColorFromRef(uint32_t colorRef) {
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                  static_cast<int>((colorRef >> 16) & 0xFF));
}

uint32_t RefFromColor(const QColor& color) {
    QColor c = color.toRgb();
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

} // namespace orv
