#pragma once
// Whether the device that answers is still the one a node stands for: what its descriptor, read
// now, says against the node's. Every page that reads the device before it acts, and the main
// view's acquisition, read it through ReadSameDevice; what they read afterwards belongs to the
// node only when the device is the node's.
#include "link/nodedescriptor.h"
#include "link/resultcodes.h"
#include "session/devicecall.h"

#include <cstdint>
#include <functional>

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

// How a read of a node's device goes: what it compares, its tries, and the two cases whose
// handling differs between callers.
struct SameDeviceRule {
    MatchScope scope = MatchScope::Code;
    DeviceCallRule call = {};
    // What follows the read runs also when the node's device answers from its boot loader.
    bool bFollowInBootLoader = false;
    // Tries that end without an answer say so ("Failed to communicate with device."); off where
    // the caller says it in words of its own, or not at all.
    bool bShowNoAnswer = false;
};

enum class SameDeviceOutcome : uint8_t {
    Done,        // the node's device answered and what followed the read went through
    BootLoader,  // the node's device answered from its boot loader: nothing followed the read
    OtherDevice, // another device answered: its box is shown
    BasicMode,   // 140: the Basic-mode box is shown where the call rule shows it
    NoAnswer,    // no answer within the tries, or what followed the read failed in each
};

struct SameDeviceRead {
    SameDeviceOutcome outcome = SameDeviceOutcome::NoAnswer;
    int rc = Err_Failed; // the last try's result code
    NodeDescriptor desc; // what the last try read (all zero where it read nothing)

    // The node's device answered, in either mode.
    bool NodesDevice() const {
        return outcome == SameDeviceOutcome::Done || outcome == SameDeviceOutcome::BootLoader;
    }
};

// Reads the descriptor of the device at packet (no packet: the device on the link, the packet as
// the caller sends its other calls) and matches it with known, in tries as the rule's call rule
// says. Each try that finds the node's device goes on with follow, given the descriptor read,
// whose result code is the try's (a follow that wants a failure to use up a try returns one that
// is neither 128, 140 nor 255). Says why not in the one box each case has: another device
// (ShowOtherDeviceMessage, or the port counts' box), Basic mode (the call rule's box) and, with
// bShowNoAnswer, no answer; a device in its boot loader and the caller's own failures are the
// caller's to tell.
SameDeviceRead ReadSameDevice(const uint8_t* packet, const NodeDescriptor* known,
                              const SameDeviceRule& rule = {},
                              const std::function<int(const NodeDescriptor&)>& follow = {});

// The box that says another device answers than the node's (another product code): the user is
// to detect the devices again.
void ShowOtherDeviceMessage();

} // namespace orv
