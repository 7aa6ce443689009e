#include "topology/core/commandrule.h"

#include "session/commands.h"
#include "topology/core/topologydoc.h"

namespace orv {

const int kSelectionCommands[kSelectionCommandCount] = {
    ID_CONNECT_DEVICE, ID_DISCONNECT_DEVICE, ID_REBOOT_DEVICE, ID_APPLY_ALL_DEVICES,
    ID_ADD_NEW_DEVICE, ID_REMOVE_DEVICE,     ID_COPY_DEVICE,   ID_PARSE_DEVICE,
    ID_EDIT_ALIAS,     ID_JOIN_GROUP,        ID_QUIT_GROUP};

namespace {

constexpr int kRowCount = 5;

struct Offer {
    int id;
    bool rows[kRowCount]; // SelectionRow's order
};

// clang-format off
constexpr Offer kOffers[] = {
    //                      device  root   head   member detected
    {ID_CONNECT_DEVICE,    {false,  false, false, false, true}},
    {ID_DISCONNECT_DEVICE, {false,  false, false, false, true}},
    {ID_REBOOT_DEVICE,     {false,  false, false, false, true}},
    {ID_APPLY_ALL_DEVICES, {true,   false, true,  false, false}},
    {ID_ADD_NEW_DEVICE,    {true,   false, false, false, false}},
    {ID_REMOVE_DEVICE,     {true,   false, false, false, false}},
    {ID_COPY_DEVICE,       {true,   false, false, false, false}},
    {ID_PARSE_DEVICE,      {true,   false, false, false, false}},
    {ID_EDIT_ALIAS,        {true,   false, true,  true,  false}},
    {ID_JOIN_GROUP,        {true,   false, false, false, false}},
    {ID_QUIT_GROUP,        {true,   false, false, true,  false}},
};
// clang-format on

} // namespace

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

bool RowOffers(SelectionRow row, int commandId) {
    const auto r = static_cast<int>(row);
    if (r < 0 || r >= kRowCount)
        return false;
    for (const Offer& offer : kOffers)
        if (offer.id == commandId)
            return offer.rows[r];
    return false;
}

bool SelectionOffers(const CTopologyDoc& doc, int commandId) {
    if (!RowOffers(RowOfSelection(doc.IsManual(), doc.SelectedKind()), commandId))
        return false;
    // What is pasted is the copied branch: without one there is nothing to paste.
    return commandId != ID_PARSE_DEVICE || doc.CopiedNode() != nullptr;
}

} // namespace orv
