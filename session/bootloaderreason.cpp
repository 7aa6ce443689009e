/*
 * Picks the boot-loader text for the language in g_bLanguage.
 */
#include "session/bootloaderreason.h"

#include "link/common.h"

namespace orv {

const char* BootLoaderReason() {
    return GetPlainText(&kBootLoaderReason, 0, g_bLanguage);
}

} // namespace orv
