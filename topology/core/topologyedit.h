#pragma once
// Editing a hand-built chain in place: the add rule, the sub-branch rule, the node work of Add,
// Remove, Copy and Paste, and the parent's port masks. Qt-free: the tree control runs the
// commands, shows the messages and gives the nodes their items through the hooks.
#include "topology/core/node.h"

#include <functional>
#include <string>

namespace orv {

// Rows of g_GeneralErr the editing commands show.
inline constexpr int kRowNodeNotEmpty = 11;
inline constexpr int kRowNoExpansionPortDevice = 12;
inline constexpr int kRowNoTxPortDevice = 13;
inline constexpr int kRowOverRepeaters = 14;
inline constexpr int kRowOverSplitters = 15;
inline constexpr int kRowSubBranch = 17;

// The node code of MakeNodeDescriptor for a chosen kind (a node kind or the display's 0x1000),
// before it is ORed with the slot's 0x8000 (Tx port) or 0x4000 (expansion port).
int AddRuleCode(int kind, bool onExpansionPort);

// The add rule: the code for kind on the empty node, or minus the g_GeneralErr row that says
// why not (-11 .. -15). A node whose address the topology file cannot hold (below layer 1 an
// expansion chain ends at hop 2; at layer 1 at 0x30) is refused with -15.
int CheckAddRule(const CTuningNode* node, int kind);
// 0, or -17 when target lies in the branch that Paste would copy from copied.
int CheckSubBranchRule(const CTuningNode* copied, const CTuningNode* target);
// 0, or -15 when pasting copied onto target would have to drop a device of the branch because
// its place there is beyond what the file holds: a paste is refused whole, not half-made.
int CheckPasteLimit(const CTuningNode* copied, const CTuningNode* target);
// The whole rule of Paste: 0, or minus the g_GeneralErr row that says why not. A device or the
// root is not empty (-11); a receiver's display takes nothing (-13); anything else that is not an
// empty port is not empty either (-11); then the add, sub-branch and limit rules.
int CheckPasteRule(const CTuningNode* copied, const CTuningNode* target);
// Whether Add New Device can put a device on node: an empty port, but not the expansion port of
// a Tx 1-Port, which cascades nothing.
bool CanAddDeviceOn(const CTuningNode* node);
// Whether the node may get an empty expansion port: one the file can hold.
bool ExpansionChildStorable(const CTuningNode* node);

// The refusal text of a rule's result: rows 12 and 13 name the kind and the parent's product
// code, the others stand as they are. UTF-8 in the UI language.
std::string AddRuleMessage(int rule, int kind, const CTuningNode* parent);

// Told of every node an edit makes (after it is linked, before its own children exist) and of
// every existing node whose descriptor, kind or service block it changed.
struct EditHooks {
    std::function<void(CTuningNode*)> made;
    std::function<void(CTuningNode*)> changed;
};

// Add New Device once the rule gave code: node (an empty port) becomes a device of kind (a
// display for 0x1000) with its empty ports, a receiver's display, and its expansion port where
// the file can hold one; a new device's service block.
void FillAddedDevice(CTuningNode* node, int kind, int code, const EditHooks& hooks);
// Remove Device on a node whose children are gone: it is an empty port again (zero service
// block, descriptor of type 0 or 16, kind 15, the address its slot gives).
void MakeEmptyPort(CTuningNode* node);

// The branch copy onto an empty node: descriptors, kinds, icons, aliases and settings; group
// membership is not copied, nor the cascade of the root layer. A transmitter or repeater that
// would stand at layer 6 is left out with its branch (the target stays an empty port).
void CopyNode(const CTuningNode* from, CTuningNode* to, const EditHooks& hooks);
// One node of it: descriptor, service block, kind and slot, then its new empty ports.
void CopyOneNode(const CTuningNode* from, CTuningNode* to, uint8_t port, const EditHooks& hooks);

// After Add and Remove: the port the node hangs on is enabled again in its parent's setting
// (video, audio and RS-232 masks of a Tx port; bits 0..2 of the first local-port byte for the
// expansion port).
void SetParentPortMask(CTuningNode* node);

} // namespace orv
