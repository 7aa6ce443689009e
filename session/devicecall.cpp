/*
 * Repeats a device call within the rule's tries, leaving at once on success, in Basic mode, or on
 * Err_Failed where the rule does not retry it.
 */
#include "session/devicecall.h"

#include "link/common.h"
#include "link/resultcodes.h"
#include "platform/prompts.h"

namespace orv {

void ShowBasicModeMessage() {
    GetPrompts().Message(LocalText(g_LinkErr, 3), MsgIcon::Stop);
}

int DeviceCall(const std::function<int()>& call, const DeviceCallRule& rule) {
    // What the caller gets when iTries is 0 or less, as call is then not made.
    int rc = Err_Failed;
    for (int attempt = 0; attempt < rule.iTries; ++attempt) {
        rc = call();
        if (rc == Err_None)
            return rc;
        if (rc == Err_Basic_Mode) {
            if (rule.bShowBasicMode)
                ShowBasicModeMessage();
            return rc;
        }
        if (rc == Err_Failed && !rule.bRetryOn255)
            return rc;
    }
    return rc;
}

} // namespace orv
