#pragma once
// The toolbar's artwork, drawn at run time at the image size: one glyph per command, with a
// greyed form for the disabled state where the toolbar's table has one.
#include <QIcon>

namespace orv {

QIcon CommandIcon(int commandId, int size);
// False where the toolbar's table gives the normal icon for the disabled state too.
bool HasDisabledIcon(int commandId);

} // namespace orv
