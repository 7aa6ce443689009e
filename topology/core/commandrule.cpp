#include "topology/core/commandrule.h"

#include "session/commandids.h"
#include "topology/core/topologydoc.h"

namespace orv {

const int kSelectionCommands[kSelectionCommandCount] = {
    ID_CONNECT_DEVICE, ID_DISCONNECT_DEVICE, ID_REBOOT_DEVICE, ID_APPLY_ALL_DEVICES,
    ID_ADD_NEW_DEVICE, ID_REMOVE_DEVICE,     ID_COPY_DEVICE,   ID_PARSE_DEVICE,
    ID_EDIT_ALIAS,     ID_JOIN_GROUP,        ID_QUIT_GROUP};

SelectionRow RowOfSelection(bool manual, GNodeKind kind) {
    if (!manual)
        return SelectionRow::Detected;
    switch (kind) {
    case kGNodeNone:
        return SelectionRow::Device;
    case kGNodeRoot:
        return SelectionRow::GroupRoot;
    case kGNodeHead:
        return SelectionRow::GroupHead;
    case kGNodeMember:
        break;
    }
    return SelectionRow::GroupMember;
}

Offer OfferOf(SelectionRow row, int commandId) {
    constexpr int kRows = 5;
    struct Entry {
        int id;
        Offer rows[kRows]; // SelectionRow's order
    };
    constexpr Offer N = Offer::No;
    constexpr Offer Y = Offer::Yes;
    constexpr Offer C = Offer::WhileCopied;
    // A hand-built chain's pages open the link too: Disconnect ends it wherever it is open, on
    // a device or a group member (the group root and heads are no device to disconnect).
    constexpr Offer L = Offer::WhileLinkOpen;
    // clang-format off
    static constexpr Entry kTable[] = {
        //                      device root head member detected
        {ID_CONNECT_DEVICE,    {N,     N,   N,   N,     Y}},
        {ID_DISCONNECT_DEVICE, {L,     N,   N,   L,     Y}},
        {ID_REBOOT_DEVICE,     {N,     N,   N,   N,     Y}},
        {ID_APPLY_ALL_DEVICES, {Y,     N,   Y,   N,     N}},
        {ID_ADD_NEW_DEVICE,    {Y,     N,   N,   N,     N}},
        {ID_REMOVE_DEVICE,     {Y,     N,   N,   N,     N}},
        {ID_COPY_DEVICE,       {Y,     N,   N,   N,     N}},
        {ID_PARSE_DEVICE,      {C,     N,   N,   N,     N}},
        {ID_EDIT_ALIAS,        {Y,     N,   Y,   Y,     N}},
        {ID_JOIN_GROUP,        {Y,     N,   N,   N,     N}},
        {ID_QUIT_GROUP,        {Y,     N,   N,   Y,     N}},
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
    switch (OfferOf(RowOfSelection(doc.IsManual(), doc.SelectedKind()), commandId)) {
    case Offer::No:
        return false;
    case Offer::Yes:
        return true;
    case Offer::WhileCopied:
        return doc.CopiedNode() != nullptr;
    case Offer::WhileLinkOpen:
        return linkOpen;
    }
    return false;
}

} // namespace orv
