/*
 * Checks that the device answering now is the one a node stands for, before a caller acts on it.
 * ReadSameDevice runs the descriptor read, MatchDevice and the caller's follow step as one try
 * inside DeviceCall, then turns the last try's match and result code into an outcome. The message
 * boxes are shown after the tries, not during them.
 */
#include "session/samedevice.h"

#include "link/common.h"
#include "link/tuningcontrol.h"

namespace orv {

DeviceMatch MatchDevice(const NodeDescriptor& read, const NodeDescriptor* known, MatchScope scope) {
    if (known) {
        if (!SameDeviceCode(read.Product_Code, known->Product_Code))
            return DeviceMatch::OtherCode;
        if (scope == MatchScope::CodesAndPorts) {
            // The flag is taken from the descriptor just read, so the known node's alternate code
            // is ignored when the device reports none.
            if ((read.wDeviceFlags & kDeviceAltCode) &&
                !SameDeviceCode(read.bAltProductCode, known->bAltProductCode))
                return DeviceMatch::OtherCode;
            if (read.bTotal_Sink_Ports != known->bTotal_Sink_Ports ||
                read.bTotal_Source_Ports != known->bTotal_Source_Ports)
                return DeviceMatch::OtherPorts;
        }
    }
    // Reached without a known node too, so Same then means no more than that the boot loader is
    // not running.
    return IsBootLoaderRunning(read) ? DeviceMatch::BootLoader : DeviceMatch::Same;
}

SameDeviceRead ReadSameDevice(const uint8_t* packet, const NodeDescriptor* known,
                              const SameDeviceRule& rule,
                              const std::function<int(const NodeDescriptor&)>& follow) {
    SameDeviceRead read;
    // Each try reads anew: what an earlier try found says nothing of the device that answers now.
    DeviceMatch match = DeviceMatch::Unread;
    read.rc = DeviceCall(
        [&] {
            NodeDescriptor desc;
            const int rc = TcGetNodeDescriptor(packet, &desc);
            match = rc == Err_None ? MatchDevice(desc, known, rule.scope) : DeviceMatch::Unread;
            read.desc = rc == Err_None ? desc : NodeDescriptor{};
            const bool goesOn = match == DeviceMatch::Same ||
                                (match == DeviceMatch::BootLoader && rule.bFollowInBootLoader);
            // A mismatch returns the successful read's code, so follow does not run on another
            // device.
            return goesOn && follow ? follow(desc) : rc;
        },
        rule.call);

    // The match is tested before the result code, because a mismatch ends with Err_None and would
    // otherwise pass as Done.
    if (match == DeviceMatch::OtherCode) {
        ShowOtherDeviceMessage();
        read.outcome = SameDeviceOutcome::OtherDevice;
    } else if (match == DeviceMatch::OtherPorts) {
        ShowMessage(LocalText(g_GeneralErr, 7), MsgIcon::Stop);
        read.outcome = SameDeviceOutcome::OtherDevice;
    } else if (read.rc == Err_Basic_Mode) {
        // Comes before the general failure test, which would report Basic mode as NoAnswer.
        read.outcome = SameDeviceOutcome::BasicMode;
    } else if (read.rc != Err_None) {
        if (rule.bShowNoAnswer)
            ShowMessage(LocalText(g_LinkErr, 5), MsgIcon::Stop);
        read.outcome = SameDeviceOutcome::NoAnswer;
    } else if (match == DeviceMatch::BootLoader && !rule.bFollowInBootLoader) {
        read.outcome = SameDeviceOutcome::BootLoader;
    } else {
        read.outcome = SameDeviceOutcome::Done;
    }
    return read;
}

void ShowOtherDeviceMessage() {
    ShowMessage(LocalText(g_GeneralErr, 6), MsgIcon::Stop);
}

} // namespace orv
