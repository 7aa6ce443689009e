#pragma once
// The rules of a node's broadcast-chain setting (the setting itself:
// topology/core/broadsetting.h): its place in the service block, what the console knows of the
// switches, the rule by which the links above a node limit them, and the copy of a switch down a
// branch. (The text commands that carry the switches: topology/core/chainlink.h.)
#include "topology/core/broadsetting.h"
#include "topology/core/node.h"

#include <cstdint>
#include <vector>

namespace orv {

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
// The service blocks of node's branch, node first, depth first (nodes without one add none): an
// action that may write the settings of a branch compares them before and after, to tell whether
// it changed what the topology file holds.
std::vector<TNODE_SERVICE> BranchServices(const CTuningNode* node);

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
// the device: only the switches the console set this run are known (m_SetSwitches).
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
