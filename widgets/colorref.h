#pragma once
// The program's colours are 32-bit values laid out 0x00BBGGRR (low byte red). Every
// conversion to and from Qt's colours goes through these two functions.
#include <QColor>

#include <cstdint>

namespace orv {

QColor ColorFromRef(uint32_t colorRef);
uint32_t RefFromColor(const QColor& color);

} // namespace orv
