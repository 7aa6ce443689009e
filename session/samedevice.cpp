#include "session/samedevice.h"

#include "link/common.h"
#include "link/resultcodes.h"
#include "link/tuningcontrol.h"

namespace orv {

DeviceMatch MatchDevice(const NodeDescriptor& read, const NodeDescriptor* known, MatchScope scope) {
    if (known) {
        if (!SameDeviceCode(read.Product_Code, known->Product_Code))
            return DeviceMatch::OtherCode;
        if (scope == MatchScope::CodesAndPorts) {
            if ((read.wDeviceFlags & kDeviceAltCode) &&
                !SameDeviceCode(read.bAltProductCode, known->bAltProductCode))
                return DeviceMatch::OtherCode;
            if (read.bTotal_Sink_Ports != known->bTotal_Sink_Ports ||
                read.bTotal_Source_Ports != known->bTotal_Source_Ports)
                return DeviceMatch::OtherPorts;
        }
    }
    return IsBootLoaderRunning(read) ? DeviceMatch::BootLoader : DeviceMatch::Same;
}

int ReadDeviceMatch(const uint8_t* packet, const NodeDescriptor* known, DeviceMatch* match,
                    NodeDescriptor* read) {
    NodeDescriptor desc;
    const int rc = TcGetNodeDescriptor(packet, &desc);
    *match = rc == Err_None ? MatchDevice(desc, known) : DeviceMatch::Unread;
    if (rc == Err_None && read)
        *read = desc;
    return rc;
}

void ShowOtherDeviceMessage() {
    ShowMessage(LocalText(g_GeneralErr, 6), MsgIcon::Stop);
}

} // namespace orv
