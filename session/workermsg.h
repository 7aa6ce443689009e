#pragma once
// The workers' text table (detection, programming, LAN setup share it).
#include "link/texttable.h"

namespace orv {

// Rows 1..22 and 25..34.
extern const KeyedText g_WorkerMsg[];

} // namespace orv
