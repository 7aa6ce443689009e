#pragma once
// Why a settings or alias file could not be read or written, in words a user can act on, and the
// note that a failed save at exit loses the run's changes.
#include "link/texttable.h"

#include <string>

namespace orv {

// Rows: 1 permission, 2 read-only folder, 3 disk full, 4 any other reason (%s), 5 changes lost.
extern const KeyedText g_FileReasonText[];

// The reason line for errno error met on path (the folder is looked at when the file is not
// there yet).
std::string FileProblemReason(int error, const std::string& path);
// The line added to a save that failed at exit.
std::string ChangesNotSavedText();

} // namespace orv
