/*
 * Puts the global state of the link, platform and session layers back to its defaults in one call.
 * The link is closed first, while its hooks and timing are still installed; then come the hooks,
 * the platform services, the language, the busy flags and the command table. A new process-wide
 * setting in these layers needs its own line here, or it leaks into the next test.
 */
#include "session/processstate.h"

#include "link/common.h"
#include "link/conlink.h"
#include "link/linkhooks.h"
#include "link/netaddr.h"
#include "link/portholders.h"
#include "link/tcframe.h"
#include "link/tuningcontrol.h"
#include "platform/clock.h"
#include "platform/fileio.h"
#include "platform/linktiming.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/systemtime.h"
#include "platform/trace.h"
#include "platform/uidispatch.h"
#include "session/busyflags.h"
#include "session/commands.h"

namespace orv {

void ResetProcessState() {
    // The link first: closing it may still use the hooks, the interfaces and the timing.
    ConResetState();
    TcResetState();
    TcResetBlink();
    GetNetAddrOps() = NetAddrOps{};
    GetPortHolderRoots() = PortHolderRoots{};
    SetLinkHooks({});
    SetLinkWaitHook(nullptr);
    SetLinkWaitEndHook(nullptr);
    GetLinkTiming() = LinkTiming{};
    SetClock(nullptr);
    SetLocalTimeSource(nullptr);
    SetPrompts(nullptr);
    SetUiDispatcher(nullptr);
    SetProfile(nullptr);
    ClearMemoryProfile();
    SetTraceSink(nullptr);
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
