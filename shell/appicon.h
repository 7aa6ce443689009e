#pragma once
// The program's icon (title bar and About box), drawn once.
#include <QIcon>

namespace orv {

QIcon AppIcon();

} // namespace orv
