#pragma once
// Trilingual text tables of the application shell.
#include "link/texttable.h"

namespace orv {

// Shut-down questions (rows 1-3 and 9), the restart notice (row 10) and its answer (row 11).
extern const KeyedText g_MainFrameText[];
// The About box: row 0 its caption, row 1 "Version".
extern const PlainText g_AboutText[];

} // namespace orv
