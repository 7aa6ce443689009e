#pragma once
// The broadcast-chain setting of a node: a typed view of the 28 setting bytes of its service
// block, the rule by which the links above a node limit its switches, and the copy of a switch
// down a branch. (The text commands that carry the switches: topology/core/chainlink.h.)
#include "topology/core/node.h"
#include "topology/core/tnodeservice.h"

#include <cstdint>

namespace orv {

// Functions, in the order of the text protocol's four flag characters.
inline constexpr int kChainFunctions = 4; // 0 video, 1 audio, 2 RS-232, 3 buzzer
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

// The setting in a node's service block; false (out untouched) without a node or block.
bool ReadNodeSetting(const CTuningNode* node, BROADNODE_SETTING* out);
// Stores the setting into a node's service block and, with markChanged, sets its changed bit;
// false without a node or block.
bool WriteNodeSetting(CTuningNode* node, const BROADNODE_SETTING& setting, bool markChanged);
// Whether the node's setting has changed since it was last applied: its changed bit (false
// without a node or block).
bool NodeSettingChanged(const CTuningNode* node);
// Clears the changed bit once an Apply has taken the node's setting; nothing without a node or
// block.
void ClearNodeSettingChanged(CTuningNode* node);

// What the console knows of a node's switches, in the layout of the setting: value, and in
// known a bit set for each switch (mask bit, local-byte bit) of value that is known. Only the
// masks and the local bytes of known are used.
struct KnownSwitches {
    BROADNODE_SETTING value;
    BROADNODE_SETTING known;

    bool operator==(const KnownSwitches&) const = default;
};

// A setting whose every switch is known: a hand-built node's.
KnownSwitches FullyKnown(const BROADNODE_SETTING& setting);

// A switch's state on the broadcast-chain pages: 0 off, 1 on, or not known to the console.
inline constexpr int kSwitchUnknown = 3;

// A switch of known: kSwitchUnknown, or its value's 0 or 1. Tx port p of f is bit p of f's mask,
// a receiver's output p (tx) and any local port i bit f of local byte i; out of range: unknown.
int KnownSwitch(const KnownSwitches& known, uint8_t prodType, bool tx, int f, int port);
// Sets that switch to state (0, 1, or kSwitchUnknown to forget it); false when out of range.
bool SetKnownSwitch(KnownSwitches* known, uint8_t prodType, bool tx, int f, int port, int state);

// What the console knows of a node's switches. A hand-built node's setting is its own master
// copy: all known. A detected node's block is all zero by the file's rule and says nothing of
// the device: only the switches the console set this run are known (m_pSetSwitches).
KnownSwitches NodeSwitches(const CTuningNode* node, bool manual);
// Keeps a switch the console set on a detected device (state 0 or 1) for the run, never in its
// block; kSwitchUnknown forgets it. Nothing without a node.
void RememberSetSwitch(CTuningNode* node, bool tx, int f, int port, int state);

// The effective switches of N from own (what is known of N's own): each function of up to six
// links above N ANDed into the local bytes and into the mask bits below N's Tx port count. A
// link is the parent's switch of the port N is on (a receiver's output: its local byte; the
// expansion port: local byte 0). The walk stops at the device on the link and at a parent that
// is no node of the chain (a matrix has no link switches). A link the console knows to be off
// makes that function known off below it; one it does not know lets the function through (in a
// hand-built chain every link is known).
KnownSwitches EffectiveSwitches(const KnownSwitches& own, const CTuningNode* N, bool manual);

// The effective setting of a node of a hand-built chain: its own with the link bits above it
// (EffectiveSwitches). False (RealPS untouched) for a null node or one without a service block.
bool GetChainEnableBits(BROADNODE_SETTING* RealPS, const CTuningNode* N);

// Copies a switch down the branch below N, into every node that has a child on a link: mode 0
// sets function f of that link (a receiver's local byte of the port, else bit port of the
// mask of f; the expansion link in local byte 0) to value; mode 1 sets the temporary mode of f
// to value. Changed bits are left alone; a receiver's ports above 3 are not written.
void PropagatePortState(CTuningNode* N, int f, int mode, int value);

} // namespace orv
