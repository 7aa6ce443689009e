#pragma once
// The routing pages' texts (also used by the preset dialogs, the schedule page, the upgrade
// page and the broadcast-chain port-control page): plain trilingual tables read by row.
#include "link/texttable.h"

namespace orv {

// Captions, labels, tooltips and list rows (rows 0..31).
extern const PlainText g_PageText[];
// Messages (rows 0..16; rows 2 and 3 are not used).
extern const PlainText g_PageMsg[];

inline constexpr int kPageTextRows = 32;
inline constexpr int kPageMsgRows = 17;

// The row in the language of the run; "" for a row outside the table.
const char* PageText(int row);
const char* PageMsg(int row);

} // namespace orv
