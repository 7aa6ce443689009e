#pragma once
// The broadcast-chain setting as data: the typed view of the 28 setting bytes of a node's
// service block, and what the console knows of a node's switches. A node keeps the switches the
// pages set beside its block; the rules over them are topology/core/broadnode.h's.
#include "topology/core/tnodeservice.h"

#include <cstdint>

namespace orv {

// Functions, in the order of the text protocol's four flag characters.
inline constexpr int kChainFunctions = 4; // 0 video, 1 audio, 2 RS-232, 3 buzzer
inline constexpr bool IsChainFunction(int f) {
    return f >= 0 && f < kChainFunctions;
}
inline constexpr int kMaskPorts = 16; // the Tx ports of a function's mask, a bit each
inline constexpr int kLocalPortBytes = 4;
inline constexpr int kTuneStepBytes = 9;
inline constexpr int kMaxChainLinks = 6; // links above a node that limit it

// Values of one function's temporary mode.
inline constexpr uint8_t kTempOff = 0;
inline constexpr uint8_t kTempOn = 1;
inline constexpr uint8_t kTempCancelled = 2;
inline constexpr uint8_t kTempNone = 3; // no temporary button selected

// Offsets in the 28 bytes.
inline constexpr int kSettingLocalOffset = 18;

struct BROADNODE_SETTING {
    uint8_t bTempModes = 0;                   // 0: function f in bits 2f..2f+1
    int8_t cTuneStep[kTuneStepBytes] = {};    // 1..9: colour n: gain 1+3n, EQ 2+3n, skew 3+3n
    uint16_t wPortMask[kChainFunctions] = {}; // 10..17: bit p = the function on Tx port p
    uint8_t bLocal[kLocalPortBytes] = {};     // 18..21: local port's byte, bit f = function f
    uint8_t bFlags = 0;                       // 22: bit 0 cleared by Apply
    uint8_t bReserved[5] = {};                // 23..27

    bool operator==(const BROADNODE_SETTING&) const = default;

    // Out-of-range functions, ports and local ports read 0 and are never written.
    uint8_t TempMode(int f) const;
    void SetTempMode(int f, uint8_t mode);
    bool MaskBit(int f, int port) const;
    void SetMaskBit(int f, int port, bool on);
    bool LocalBit(int localPort, int f) const;
    void SetLocalBit(int localPort, int f, bool on);
};

BROADNODE_SETTING DecodeBroadNodeSetting(const uint8_t bytes[kBroadNodeSettingSize]);
void EncodeBroadNodeSetting(const BROADNODE_SETTING& setting, uint8_t bytes[kBroadNodeSettingSize]);

// What the console knows of a node's switches, in the layout of the setting: value, and in
// known a bit set for each switch (mask bit, local-byte bit) of value that is known. Only the
// masks and the local bytes of known are used.
struct KnownSwitches {
    BROADNODE_SETTING value;
    BROADNODE_SETTING known;

    bool operator==(const KnownSwitches&) const = default;
};

} // namespace orv
