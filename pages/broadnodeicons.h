#pragma once
// The broadcast-chain pages' icons, named by the resource numbers the pages' tables use: the
// function state icons (off, on, blocked upstream), the function buttons' icons, the temporary
// buttons' icons and the tuning arrows come from the shared pictures; the row markers are
// colour bars drawn here.
#include <QIcon>
#include <QPixmap>

namespace orv {

// Icons 301, 302, 401..409, 474..480, 1222, 1223; any other number gives an empty icon.
QIcon BroadNodeIcon(int id);
// Marker bitmaps 160..163 and 1416 (30 x 12).
QPixmap BroadNodeBitmap(int id);

} // namespace orv
