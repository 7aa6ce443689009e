#pragma once
// The toolbar's artwork, drawn at run time at the image size: one glyph per command, with a
// greyed form for the disabled state.
#include <QIcon>

namespace orv {

QIcon CommandIcon(int commandId, int size);

} // namespace orv
