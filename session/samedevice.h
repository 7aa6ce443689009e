#pragma once
// Whether the device that answers is still the one a node stands for: what its descriptor, read
// now, says against the node's. Every page that reads the device before it acts, and the main
// view's acquisition, ask this one rule; what they read afterwards belongs to the node only when
// it says Same.
#include "link/nodedescriptor.h"

#include <cstdint>

namespace orv {

enum class DeviceMatch : uint8_t {
    Unread,     // no descriptor came: the read's result code says why
    Same,       // the node's device, running its main program
    BootLoader, // the node's device, running its boot loader
    OtherCode,  // another product code (compared whole: or another alternate code)
    OtherPorts, // compared whole only: the same codes with other port counts
};

enum class MatchScope : uint8_t {
    Code,          // the product code, byte for byte: a page before it acts
    CodesAndPorts, // and the alternate code where the device reports one, then the port counts:
                   // acquiring the device
};

// read against known, in the order of the scope; the first difference decides. Without a known
// node nothing is compared and only the mode is told.
DeviceMatch MatchDevice(const NodeDescriptor& read, const NodeDescriptor* known,
                        MatchScope scope = MatchScope::Code);

// One read of the descriptor of the device at packet (no packet: the device on the link),
// matched with known by its product code. *match is Unread unless the read gave 128; *read, when
// given, gets the descriptor then. Returns the read's result code, for the caller's try rule.
int ReadDeviceMatch(const uint8_t* packet, const NodeDescriptor* known, DeviceMatch* match,
                    NodeDescriptor* read = nullptr);

// The box that says another device answers than the node's (another product code): the user is
// to detect the devices again.
void ShowOtherDeviceMessage();

} // namespace orv
