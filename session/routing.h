#pragma once
// The routing pages' rules that need no widget: service-setting ids and values, the routing
// masks, the switcher/splitter's method and buses from the AV-setting trailer, the routing
// lines as a function of the record and the selection, and the auto-scan time as typed.
#include "session/preset.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace orv {

struct CDeviceSession;

// Setting ids of TcSetServiceSetting.
enum : uint8_t {
    SERVICE_EQ = 6,
    SERVICE_VOLUME = 8,
    SERVICE_AUTOSCAN_TIME = 9,
    SERVICE_PE = 10,
    SERVICE_ROUTE_A = 12,
    SERVICE_ROUTE_B = 13,
    SERVICE_AUDIO_ON = 18,
    SERVICE_VIDEO_ON = 20,
    SERVICE_AUTOSCAN = 22,
};

inline constexpr int kMaxEq = 7;
inline constexpr int kMaxPE = 3;
inline constexpr int kMaxVolume = 32;
inline constexpr int kMaxScanTime = 250;

// The low word of a routing clear that auto scan sends (the new mask, 0, in the high word).
inline constexpr uint32_t kRouteClearValue = 0x0000FFFF;
// A routing value: the output's new mask in the high word, the clicked input's bit (or the clear
// marker) in the low word.
inline uint32_t RouteServiceValue(uint16_t newMask, uint16_t low) {
    return (static_cast<uint32_t>(newMask) << 16) | low;
}

// 1-based input when exactly one of the first `inputs` inputs is in mask; -2 none; -1 several.
int GetConnectedInput(uint16_t mask, int inputs);
// The matrix rule for a click routing input (1-based) to an output that holds old: the same
// input again clears the output, another input replaces what it carried.
uint16_t MatrixRouteMask(uint16_t old, int input);

// The switcher/splitter's routing method (trailer byte 41).
enum class RoutingMethod : uint8_t { Switch = 0, Auto = 1, Priority = 2, TwoBus = 3 };
RoutingMethod RoutingMethodOf(const CDeviceSession& session);
// "Switch", "Auto", "Priority", "2-Bus".
const char* RoutingMethodName(RoutingMethod method);
// k, the outputs on bus B, bounded to the output count.
int BusBCount(const CDeviceSession& session, int outputs);
// Bus B holds outputs outputs - k + 1 .. outputs.
inline bool OnBusB(int output, int outputs, int busB) {
    return output > outputs - busB;
}

// Colours of the routing lines (0x00BBGGRR).
inline constexpr uint32_t kLineRed = 0x00050FFA;
inline constexpr uint32_t kLineGreen = 0x00009600;
inline constexpr uint32_t kLineBlue = 0x00FA3232;

struct RouteLine {
    int input = 0;  // 1-based
    int output = 0; // 1-based
    uint32_t color = 0;
    bool operator==(const RouteLine&) const = default;
};

// What the routing display depends on besides the record.
struct RoutingView {
    int inputs = 0;  // shown ports, at most 16
    int outputs = 0; // shown ports, at most 16
    bool selActive = false;
    int selSide = 1; // 0 an input is selected, 1 an output
    int selInput = 1;
    int selOutput = 1;
    bool switcher = false; // every routed pair in the selection colour
    bool twoBus = false;   // switcher only: lines to bus B are blue
    int busB = 0;
};

// Every routed pair (mask B) in input-major order with its colour.
std::vector<RouteLine> RoutingLines(const PRESET& rec, const RoutingView& view);

// The auto-scan time as typed: leading blanks, an optional sign and the leading digits; text
// without leading digits gives 0. A negative result is refused like one above 250.
int ParseScanTime(std::string_view text);
inline bool ValidScanTime(int seconds) {
    return seconds >= 0 && seconds <= kMaxScanTime;
}

} // namespace orv
