#include "shell/core/commandline.h"

namespace orv {

std::string g_szCommandLine;
int g_bDebugSwitch = 0;

} // namespace orv
