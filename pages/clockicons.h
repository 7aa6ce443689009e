#pragma once
// Pictures of the schedule page, drawn here: the clock battery (good or low), a clock face and
// the colour swatches of the four start times.
#include <QIcon>
#include <QPixmap>

#include <cstdint>

namespace orv {

QIcon MakeBatteryIcon(bool low);
QIcon MakeClockIcon();
// A square of a 0x00BBGGRR colour with a thin dark border.
QPixmap MakeSwatch(uint32_t colour, int size);

} // namespace orv
