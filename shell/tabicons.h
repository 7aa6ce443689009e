#pragma once
// The small icons of the sheet's tabs, drawn here, one per title kind.
#include <QIcon>

#include <cstdint>

namespace orv {

QIcon TabIcon(uint8_t titleKind);

} // namespace orv
