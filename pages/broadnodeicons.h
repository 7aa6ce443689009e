#pragma once
// The broadcast-chain pages' artwork, drawn at run time and named by the resource numbers the
// pages' tables use: the function state icons (off, on, blocked upstream), the function
// buttons' icons, the temporary buttons' icons, the tuning arrows and the row markers.
#include <QIcon>
#include <QPixmap>

namespace orv {

// Icons 301, 302, 401..409, 474..480, 1222, 1223; any other number gives an empty icon.
QIcon BroadNodeIcon(int id, int size);
// Marker bitmaps 160..163 and 1416 (30 x 12).
QPixmap BroadNodeBitmap(int id);

} // namespace orv
