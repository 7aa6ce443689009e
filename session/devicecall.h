#pragma once
// The rule every user action follows when it calls the device: a few tries (two unless the
// action says otherwise), 128 ends with success, 140 shows the Basic-mode text and stops, 255
// (no or short answer) stops unless the action retries even then.
#include <cstdint>
#include <functional>

namespace orv {

// A call site names only what differs from the default, by field:
// DeviceCall(call, {.iTries = 1, .bShowBasicMode = false}).
struct DeviceCallRule {
    int iTries = 2;
    bool bRetryOn255 = false;
    // Show the Basic-mode text on 140 (callers with their own message turn it off).
    bool bShowBasicMode = true;
};

// Runs call up to the rule's tries and returns its last result code.
int DeviceCall(const std::function<int()>& call, const DeviceCallRule& rule = {});

// The Basic-mode message box.
void ShowBasicModeMessage();

// The address part of a call to the device with this packet: none (nullptr) for the device on
// the link (a packet of no layer, or the root's one layer), the packet itself otherwise.
inline const uint8_t* AddressForCall(const uint8_t* packet) {
    if (!packet)
        return nullptr;
    const bool onLink = packet[0] == 0 || (packet[0] == 1 && packet[2] == 0);
    return onLink ? nullptr : packet;
}

} // namespace orv
