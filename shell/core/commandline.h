#pragma once
// The program's command line, kept at start-up (the application object writes it) for what reads
// it later: the sheet's choice of pages (kDebugCommandLine, shell/core/pagechoice.h, adds the
// debug page).
#include <string>

namespace orv {

// The command line after the program name, its arguments joined by single spaces.
extern std::string g_szCommandLine;

} // namespace orv
