#include "shell/core/shellstate.h"

#include "session/processstate.h"
#include "shell/core/aliasfile.h"
#include "shell/core/configfolder.h"
#include "shell/core/passwordstore.h"
#include "shell/core/settingsrecord.h"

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
}

} // namespace orv
