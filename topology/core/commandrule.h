#pragma once
// Which of the commands that act on the selection it offers: one table of what the selection is
// (in a hand-built topology its kind, and for a device node what the node holds; in a detected
// one every item is alike) by command, and the rule that reads it for the document and the
// link. A command is offered only where it can act: a command that could only refuse, or do
// nothing, on the selection is not. The tree's editing commands and the frame's link commands
// (Connect, Disconnect, Reboot, Apply All) take their enabling from it, so the menu, the toolbar
// and the tree's context menu offer the same.
#include "topology/core/groupnode.h"

#include <cstdint>

namespace orv {

class CTopologyDoc;

// The rows of the table. In a hand-built topology a device node by what it holds (a device, an
// empty port or empty expansion port, a display) and the group items by their kind (in
// GNodeKind's order); then any item of a detected topology, and a device node of neither mode
// when none is selected.
enum class SelectionRow : uint8_t {
    Device,
    GroupRoot,
    GroupHead,
    GroupMember,
    EmptyPort,
    Display,
    Detected,
    NoNode,
};

// The commands that act on the selection, in the order of the tree's context menu.
inline constexpr int kSelectionCommandCount = 11;
extern const int kSelectionCommands[kSelectionCommandCount];

// node: the selected node (a group member's device for a member).
SelectionRow RowOfSelection(bool manual, GNodeKind kind, const CTuningNode* node);

// What the table says of a command for a row.
enum class Offer : uint8_t {
    No,
    Yes,
    WhileCopied,    // while a branch waits to be pasted (Paste Device)
    WhileLinkOpen,  // while the link is open (Disconnect on a hand-built chain)
    WhileMember,    // while the selected device is in a group (Quit Group)
    WhileNoMember,  // while the selected device is in no group (Join Group)
    WhileRemovable, // while Remove Device would remove the node (not a receiver's display)
    WhileAddable,   // while Add New Device can put a device on the empty port
    WhileShown,     // while the node is the device whose pages are shown (PageNode)
};
// The table (No for a command that does not act on the selection).
Offer OfferOf(SelectionRow row, int commandId);
// The rule: what the document's selection offers, with its copied branch and the link as it
// stands (linkOpen).
bool SelectionOffers(const CTopologyDoc& doc, int commandId, bool linkOpen);

} // namespace orv
