#pragma once
// Trilingual text tables of the application shell.
#include "link/texttable.h"

namespace orv {

// Shut-down questions, settings and alias file messages, the restart notice (rows 1-10).
extern const KeyedText g_MainFrameText[];
// The About box: row 0 its caption, row 1 "Version".
extern const PlainText g_AboutText[];

} // namespace orv
