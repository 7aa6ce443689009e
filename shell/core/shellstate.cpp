/*
 * Returns the process-wide state to its starting values: the session layer resets its own part
 * first, then the shell's records, modified flags, folder and password store are cleared.
 */
#include "shell/core/shellstate.h"

#include "session/processstate.h"
#include "settings/core/aliasfile.h"
#include "settings/core/configfolder.h"
#include "settings/core/passwordstore.h"
#include "settings/core/settingsrecord.h"
#include "settings/core/usericonpath.h"

namespace orv {

void ResetShellState() {
    ResetProcessState();
    g_Setting = SettingRecord{};
    g_PresetAlias = {};
    g_PortAlias = {};
    g_bPresetAliasModified = 0;
    g_bPortAliasModified = 0;
    g_szCurrentDirectory.clear();
    SetPasswordStore(nullptr);
    ResetUserIconPathState();
}

} // namespace orv
