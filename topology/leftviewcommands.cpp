// The tree's commands: the editing commands on the selection of a hand-built topology (Add New
// Device, Remove Device, Copy Device, Paste Device, Alias, Join Group, Quit Group) and the
// address display's Disable and Enable. The view puts them in the command table, which the
// frame's menu and toolbar, the accelerators and the tree's context menu run; the table runs a
// handler only where the selection rule offers it, so the handlers repeat none of the rule.
#include "topology/leftview.h"

#include "link/conlink.h"
#include "platform/trace.h"
#include "session/busyflags.h"
#include "session/commands.h"
#include "settings/core/settingsrecord.h"
#include "topology/core/commandrule.h"

#include <functional>
#include <utility>

namespace orv {

bool CLeftView::CommandOffered(int id) const {
    // What the busy rule refuses is shown disabled while a job runs, not left to ignore a click.
    return !AnyJobBusy() && SelectionOffers(*m_pDoc, id, ConIsOpen() != 0);
}

bool CLeftView::ShowsAddresses() const {
    return m_tree->ShowsAddress();
}

void CLeftView::ShowAddresses(bool shown) {
    ORV_TRACE("---> OnDisplayAddress \r\n");
    m_tree->SetShowAddress(shown);
    g_Setting.FrameLeft = static_cast<uint16_t>((g_Setting.FrameLeft & ~kShowDeviceAddressBit) |
                                                (shown ? kShowDeviceAddressBit : 0));
}

void CLeftView::RegisterCommands() {
    CommandTable& table = Commands();
    CTopologyDoc& doc = *m_pDoc;
    CMyTreeCtrl* tree = m_tree;
    auto edit = [this, &table](int id, std::function<void()> run) {
        table.Set(
            id, std::move(run), [this, id] { return CommandOffered(id); }, this);
    };
    edit(ID_ADD_NEW_DEVICE, [&doc, tree] {
        CTuningNode* node = doc.SelectedNode();
        // The new device shows its pages, as a click on it would.
        if (tree->AddNewDevice(node))
            tree->SelectNode(node);
    });
    edit(ID_REMOVE_DEVICE, [&doc, tree] { tree->RemoveDevice(doc.SelectedNode()); });
    edit(ID_COPY_DEVICE, [&doc, tree] { tree->CopyDevice(doc.SelectedNode()); });
    edit(ID_PARSE_DEVICE, [&doc, tree] {
        CTuningNode* node = doc.SelectedNode();
        if (tree->ParseDevice(node))
            tree->SelectNode(node); // the pasted device shows its pages
    });
    edit(ID_EDIT_ALIAS, [&doc, tree] {
        // A group head names its group; any other item its node.
        if (doc.SelectedKind() == kGNodeHead)
            tree->EditGNodeAlias(doc.SelectedGroup());
        else
            tree->EditTNodeAlias(doc.SelectedNode());
    });
    // Both mark the topology modified, whatever they find.
    edit(ID_JOIN_GROUP, [&doc, tree] { tree->JoinGroup(doc.SelectedNode()); });
    edit(ID_QUIT_GROUP, [&doc, tree] { tree->QuitGroup(doc.SelectedNode()); });
    // Display Device Address: a choice of two, the one that holds checked.
    for (const bool shown : {false, true}) {
        const int id = shown ? ID_DISPLAY_ADDRESS_ENABLE : ID_DISPLAY_ADDRESS_DISABLE;
        table.Set(
            id, [this, shown] { ShowAddresses(shown); }, {}, this);
        table.SetChecked(id, [this, shown] { return ShowsAddresses() == shown; });
    }
}

} // namespace orv
