/*
 * Works out routing facts from plain data: input masks, the trailer bytes kept in a session, and
 * typed text. Nothing here changes the record or the session; the results go back to the caller.
 * Inputs and outputs are numbered from 1, while mask bits and array indexes start at 0, hence the
 * repeated minus one.
 */
#include "session/routing.h"

#include "session/devicesession.h"

#include <algorithm>

namespace orv {

namespace {

// Trailer byte 41 sits at index 9 of the counts copy (trailer bytes 32-43).
constexpr int kMethodByte = 41 - 32;

} // namespace

// Stops at the second set bit. With 4 inputs, mask 0x0004 gives 3, 0x0005 gives -1, and 0x0010
// gives -2 because input 5 is not looked at.
int GetConnectedInput(uint16_t mask, int inputs) {
    int found = -2;
    for (int n = 1; n <= std::min(inputs, kPresetPorts); ++n) {
        if (!(mask & (1u << (n - 1))))
            continue;
        if (found != -2)
            return -1;
        found = n;
    }
    return found;
}

// With old 0x0002, input 2 gives 0 and input 3 gives 0x0004. The input must be 1 to 16 for the
// shift to name a mask bit.
uint16_t MatrixRouteMask(uint16_t old, int input) {
    const uint16_t bit = static_cast<uint16_t>(1u << (input - 1));
    return (old & bit) ? 0 : bit;
}

RoutingMethod RoutingMethodOf(const CDeviceSession& session) {
    return static_cast<RoutingMethod>(session.m_DeviceCounts[kMethodByte] & 0x03);
}

const char* RoutingMethodName(RoutingMethod method) {
    switch (method) {
    case RoutingMethod::Switch:
        return "Switch";
    case RoutingMethod::Auto:
        return "Auto";
    case RoutingMethod::Priority:
        return "Priority";
    case RoutingMethod::TwoBus:
        return "2-Bus";
    }
    return "";
}

// The count sits in bits 2-5 of the byte whose bits 0-1 are the method: 0x0B means 2-Bus with 2
// outputs on bus B, which are outputs 7 and 8 of 8.
int BusBCount(const CDeviceSession& session, int outputs) {
    const int k = (session.m_DeviceCounts[kMethodByte] >> 2) & 0x0F;
    return std::clamp(k, 0, std::max(outputs, 0));
}

std::vector<RouteLine> RoutingLines(const PRESET& rec, const RoutingView& v) {
    std::vector<RouteLine> lines;
    const int inputs = std::min(v.inputs, kPresetPorts);
    const int outputs = std::min(v.outputs, kPresetPorts);
    for (int n = 1; n <= inputs; ++n) {
        for (int m = 1; m <= outputs; ++m) {
            if (!(rec.OutPort[m - 1].wInMaskB & (1u << (n - 1))))
                continue;
            uint32_t color;
            if (v.switcher) {
                // The selection plays no part for a switcher.
                color = v.twoBus && OnBusB(m, outputs, v.busB) ? kLineBlue : kLineRed;
            } else {
                const bool selected = v.selActive && ((v.selSide == 0 && v.selInput == n) ||
                                                      (v.selSide == 1 && v.selOutput == m));
                color = selected ? kLineRed : kLineGreen;
            }
            lines.push_back({n, m, color});
        }
    }
    return lines;
}

int ParseScanTime(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int value = 0;
    // The cap keeps a long run of digits from overflowing int, and is still far above the valid
    // limit of 250.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), 100000);
    return negative ? -value : value;
}

} // namespace orv
