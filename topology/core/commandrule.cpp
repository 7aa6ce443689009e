#include "topology/core/commandrule.h"

#include "session/commandids.h"
#include "session/productkind.h"
#include "topology/core/topologydoc.h"
#include "topology/core/topologyedit.h"

namespace orv {

const int kSelectionCommands[kSelectionCommandCount] = {
    ID_CONNECT_DEVICE, ID_DISCONNECT_DEVICE, ID_REBOOT_DEVICE, ID_APPLY_ALL_DEVICES,
    ID_ADD_NEW_DEVICE, ID_REMOVE_DEVICE,     ID_COPY_DEVICE,   ID_PARSE_DEVICE,
    ID_EDIT_ALIAS,     ID_JOIN_GROUP,        ID_QUIT_GROUP};

SelectionRow RowOfSelection(bool manual, GNodeKind kind, const CTuningNode* node) {
    if (!manual)
        return node ? SelectionRow::Detected : SelectionRow::NoNode;
    switch (kind) {
    case kGNodeNone:
        break;
    case kGNodeRoot:
        return SelectionRow::GroupRoot;
    case kGNodeHead:
        return SelectionRow::GroupHead;
    case kGNodeMember:
        return SelectionRow::GroupMember;
    }
    if (!node)
        return SelectionRow::NoNode;
    const uint8_t t = node->m_NodeDescX.Prod_Type;
    if (IsEmptyPortType(t))
        return SelectionRow::EmptyPort;
    if (IsDisplayType(t))
        return SelectionRow::Display;
    return SelectionRow::Device;
}

Offer OfferOf(SelectionRow row, int commandId) {
    constexpr int kRows = 8;
    struct Entry {
        int id;
        Offer rows[kRows]; // SelectionRow's order
    };
    constexpr Offer N = Offer::No;
    constexpr Offer Y = Offer::Yes;
    constexpr Offer C = Offer::WhileCopied;
    // A hand-built chain's pages open the link too: Disconnect ends it wherever it is open, but
    // on the group root and heads (no device to disconnect).
    constexpr Offer L = Offer::WhileLinkOpen;
    // Join Group refuses a device already in a group; Quit Group changes nothing on one in none.
    constexpr Offer M = Offer::WhileMember;
    constexpr Offer J = Offer::WhileNoMember;
    // A receiver's display goes only with its receiver; a display on an expansion port leaves
    // the empty port behind.
    constexpr Offer R = Offer::WhileRemovable;
    // Add fills an empty port, but the expansion port of a Tx 1-Port takes nothing.
    constexpr Offer A = Offer::WhileAddable;
    // A detected device is read only on a double-click or Connect: Reboot restarts the device
    // whose pages are shown, and only while it is the one selected, so the pages, the tree and
    // the command name one device.
    constexpr Offer S = Offer::WhileShown;
    // An empty port takes a device (Add, Paste) and a name (Alias), which its parent's pages show;
    // it holds nothing to remove, copy, group or apply. A display takes a name too. A device is
    // no empty port: Add and Paste would only refuse it.
    // clang-format off
    static constexpr Entry kTable[] = {
        //                      device root head member empty display detected none
        {ID_CONNECT_DEVICE,    {N,     N,   N,   N,     N,    N,      Y,       N}},
        {ID_DISCONNECT_DEVICE, {L,     N,   N,   L,     L,    L,      Y,       L}},
        {ID_REBOOT_DEVICE,     {N,     N,   N,   N,     N,    N,      S,       N}},
        {ID_APPLY_ALL_DEVICES, {Y,     N,   Y,   N,     N,    N,      N,       N}},
        {ID_ADD_NEW_DEVICE,    {N,     N,   N,   N,     A,    N,      N,       N}},
        {ID_REMOVE_DEVICE,     {Y,     N,   N,   N,     N,    R,      N,       N}},
        {ID_COPY_DEVICE,       {Y,     N,   N,   N,     N,    N,      N,       N}},
        {ID_PARSE_DEVICE,      {N,     N,   N,   N,     C,    N,      N,       N}},
        {ID_EDIT_ALIAS,        {Y,     N,   Y,   Y,     Y,    Y,      N,       N}},
        {ID_JOIN_GROUP,        {J,     N,   N,   N,     N,    N,      N,       N}},
        {ID_QUIT_GROUP,        {M,     N,   N,   Y,     N,    N,      N,       N}},
    };
    // clang-format on
    const auto r = static_cast<int>(row);
    if (r < 0 || r >= kRows)
        return Offer::No;
    for (const Entry& entry : kTable)
        if (entry.id == commandId)
            return entry.rows[r];
    return Offer::No;
}

bool SelectionOffers(const CTopologyDoc& doc, int commandId, bool linkOpen) {
    const CTuningNode* node = doc.SelectedNode();
    switch (OfferOf(RowOfSelection(doc.IsManual(), doc.SelectedKind(), node), commandId)) {
    case Offer::No:
        return false;
    case Offer::Yes:
        return true;
    case Offer::WhileCopied:
        return doc.CopiedNode() != nullptr;
    case Offer::WhileLinkOpen:
        return linkOpen;
    case Offer::WhileMember:
        return node && IsGroupMember(*node);
    case Offer::WhileNoMember:
        return node && !IsGroupMember(*node);
    case Offer::WhileRemovable:
        return doc.CanRemove(node);
    case Offer::WhileAddable:
        return CanAddDeviceOn(node);
    case Offer::WhileShown:
        return node && node == doc.PageNode() && IsDeviceType(node->m_NodeDescX.Prod_Type);
    }
    return false;
}

} // namespace orv
