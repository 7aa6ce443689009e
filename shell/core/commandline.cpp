#include "shell/core/commandline.h"

namespace orv {

std::string g_szCommandLine;

} // namespace orv
