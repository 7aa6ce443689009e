#pragma once
// The program's command line, kept at start-up (the application object writes it) for what reads
// it later: the sheet's choice of pages.
#include <string>

namespace orv {

// The command line after the program name, its arguments joined by single spaces.
extern std::string g_szCommandLine;
// 1 when the command line is exactly "/DBG": every device sheet gets the debug page.
extern int g_bDebugSwitch;

} // namespace orv
