#include "session/processstate.h"

#include "link/common.h"
#include "link/conlink.h"
#include "link/linkhooks.h"
#include "link/netaddr.h"
#include "link/portholders.h"
#include "link/socketport.h"
#include "link/tcframe.h"
#include "platform/clock.h"
#include "platform/fileio.h"
#include "platform/linktiming.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/systemtime.h"
#include "platform/uidispatch.h"
#include "session/busyflags.h"
#include "session/commands.h"

namespace orv {

void ResetProcessState() {
    ConClose();
    SocRemoveAddedAddress();
    SocForgetClientAddresses();
    GetNetAddrOps() = NetAddrOps{};
    GetPortHolderRoots() = PortHolderRoots{};
    ConSetTransport(0, nullptr);
    ConSetTransport(1, nullptr);
    SetLinkHooks({});
    SetLinkWaitHook(nullptr);
    GetLinkTiming() = LinkTiming{};
    g_bModeCheckEnable = 1;
    SetClock(nullptr);
    SetLocalTimeSource(nullptr);
    SetPrompts(nullptr);
    SetUiDispatcher(nullptr);
    SetProfile(nullptr);
    g_bLanguage = 0;
    g_bUpgradeBusy = 0;
    g_bWorkerBusy = 0;
    g_bLanSetupBusy = 0;
    g_bDeviceWaitBusy = 0;
    Commands().Clear();
    SetBeforeRenameHook(nullptr);
    SetWriteFaultHook(nullptr);
}

} // namespace orv
