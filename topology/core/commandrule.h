#pragma once
// Which of the commands that act on the selection it offers: one table of the selection's kind
// (in a hand-built topology; in a detected one every item is alike) by command, and the rule
// that reads it for the document and the link. The tree's editing commands and the frame's
// link commands (Connect, Disconnect, Reboot, Apply All) take their enabling from it, so the
// menu, the toolbar and the tree's context menu offer the same.
#include "topology/core/groupnode.h"

#include <cstdint>

namespace orv {

class CTopologyDoc;

// The rows of the table: a hand-built topology's selection by its kind (in GNodeKind's order),
// then any item of a detected topology.
enum class SelectionRow : uint8_t { Device, GroupRoot, GroupHead, GroupMember, Detected };

// The commands that act on the selection, in the order of the tree's context menu.
inline constexpr int kSelectionCommandCount = 11;
extern const int kSelectionCommands[kSelectionCommandCount];

SelectionRow RowOfSelection(bool manual, GNodeKind kind);

// What the table says of a command for a row.
enum class Offer : uint8_t {
    No,
    Yes,
    WhileCopied,   // while a branch waits to be pasted (Paste Device)
    WhileLinkOpen, // while the link is open (Disconnect on a hand-built chain's device)
};
// The table (No for a command that does not act on the selection).
Offer OfferOf(SelectionRow row, int commandId);
// The rule: what the document's selection offers, with its copied branch and the link as it
// stands (linkOpen).
bool SelectionOffers(const CTopologyDoc& doc, int commandId, bool linkOpen);

} // namespace orv
