// The editing commands of the tree control: Add, Remove, Copy, Paste, the alias of a
// device or group, and the parent's port masks. The rules and what happens to the nodes are the
// topology core's; here the dialogs and messages are shown and the items follow the nodes.
#include "topology/mtreectl.h"

#include "link/common.h"
#include "platform/trace.h"
#include "session/productkind.h"
#include "settings/core/aliasfile.h"
#include "topology/core/topologyedit.h"
#include "topology/devicepic.h"
#include "topology/treehost.h"
#include "widgets/pictures.h"

#include <QTreeWidgetItem>

#include <cstring>

namespace orv {

namespace {

int Layers(const CTuningNode* node) {
    return node->m_bAddressPacket[0];
}

// What the alias dialog shows as its first button for a device: the device's own picture, as
// its tree item shows it.
QIcon NodeTypeIcon(const CTuningNode* node) {
    return PictureIcon(NodePicture(node->m_NodeDescX.Prod_Type,
                                   node->m_bParentPort == kExpansionSlot && node->m_pParent));
}
constexpr int kGroupTypeIcon = 6;

void CopyAlias(const char16_t* from, char16_t* to) {
    std::memcpy(to, from, kAliasUnits * sizeof(char16_t));
}

} // namespace

void CMyTreeCtrl::SetCutLook(CTuningNode* node, bool cut) {
    QTreeWidgetItem* item = ItemOf(node);
    if (!item)
        return;
    QFont f = item->font(0);
    f.setItalic(cut);
    item->setFont(0, f);
    item->setForeground(0, cut ? QBrush(Qt::gray) : QBrush());
}

void CMyTreeCtrl::RefreshTNodeItem(CTuningNode* node) {
    QTreeWidgetItem* item = ItemOf(node);
    if (!item)
        return;
    const int image = TNodeImage(node);
    item->setText(0, FormatTNodeText(node));
    SetItemImage(item, image);
}

void CMyTreeCtrl::RefreshMemberItem(CTuningNode* device) {
    if (!device || !IsGroupMember(*device) || (device->m_bGroupNo & 0x7F) >= kGroupCount)
        return;
    CGroupNode* member = nullptr;
    if (!CGroupChains::FindGNodeInChain(Doc().Groups().GroupHead(device->m_bGroupNo & 0x7F), device,
                                        &member))
        return;
    if (QTreeWidgetItem* item = ItemOf(member)) {
        const int image = GNodeImage(*member, m_iGroupImage, m_iUserIconImageBase);
        item->setText(0, GroupText(member));
        SetItemImage(item, image);
    }
}

void CMyTreeCtrl::ReinsertGroupItemsAfter(const CTuningNode* node) {
    if (Doc().Groups().GroupRoot() && node && Layers(node) == 1) {
        DeleteAllGNodeItems();
        InsertAllGNodes();
    }
}

bool CMyTreeCtrl::AddNewDevice(CTuningNode* node) {
    // The command table offers Add only where it can put a device (CanAddDeviceOn): an empty
    // port of a hand-built topology, not a Tx 1-Port's expansion port.
    CancelCopy();
    CTuningNode* parent = node->m_pParent;
    Doc().Select(node);
    const std::optional<int> chosen = ChooseDeviceKind(node);
    if (!chosen)
        return false;
    if (!parent && node != Doc().Root())
        return false;
    const int kind = *chosen;
    const int code = CheckAddRule(node, kind);
    if (code < 0) {
        // Refused: the topology stays as it was.
        ShowMessage(AddRuleMessage(code, kind, parent), MsgIcon::Stop);
        return false;
    }
    // An empty port read from a file written elsewhere may carry nodes; the device's own come
    // next.
    for (int slot = 0; slot < kChildSlots; ++slot)
        DeleteTNode(node->Child(slot));
    EditHooks hooks;
    hooks.made = [this](CTuningNode* made) { InsertTNode(made); };
    hooks.changed = [this](CTuningNode* changed) { RefreshTNodeItem(changed); };
    FillAddedDevice(node, kind, code, hooks);
    // Told once the node work is over: a group member that went with an old child loses its item.
    Doc().SetModified();
    ReinsertGroupItemsAfter(node);
    return true;
}

void CMyTreeCtrl::RemoveDevice(CTuningNode* node) {
    CancelCopy();
    CTopologyDoc& doc = Doc();
    if (doc.CanRemove(node))
        HighlightNode(0, nullptr);
    // The document frees the nodes and the groups' members; the items of each branch go first,
    // the group items when it tells.
    switch (doc.RemoveDevice(node, [this](CTuningNode* branch) { DeleteTNode(branch); })) {
    case CTopologyDoc::Removed::Nothing:
        return;
    case CTopologyDoc::Removed::Root:
        if (m_pHost)
            m_pHost->DestroyPropPage();
        return;
    case CTopologyDoc::Removed::Device:
        break;
    }
    RefreshTNodeItem(node);
    if (m_pHost) {
        // The pages were the device's: none of them may act on the port it leaves.
        m_pHost->DestroyPropPage();
        m_pHost->AcquireDevice(1);
    }
}

void CMyTreeCtrl::CopyDevice(CTuningNode* node) {
    // The command table offers Copy only on a device (an empty port or a display is nothing to
    // copy).
    SetCutLook(Doc().CopiedNode(), false);
    Doc().SetCopiedNode(node);
    SetCutLook(node, true);
}

bool CMyTreeCtrl::ParseDevice(CTuningNode* target) {
    CTuningNode* copied = Doc().CopiedNode();
    if (!copied)
        return false;
    const int r = CheckPasteRule(copied, target);
    if (r < 0)
        ShowMessage(
            AddRuleMessage(r, copied->m_bKXRDeviceType, target ? target->m_pParent : nullptr),
            MsgIcon::Stop);
    if (r >= 0) {
        // The pages shown belonged to what the port was before the paste.
        if (m_pHost && target == Doc().SelectedNode())
            m_pHost->DestroyPropPage();
        for (int slot = 0; slot < kChildSlots; ++slot)
            DeleteTNode(target->Child(slot));
        EditHooks hooks;
        hooks.made = [this](CTuningNode* made) { InsertTNode(made); };
        hooks.changed = [this](CTuningNode* changed) { RefreshTNodeItem(changed); };
        CopyNode(copied, target, hooks);
        Doc().SetModified();
        ReinsertGroupItemsAfter(target);
    }
    // A copy is pasted at most once.
    CancelCopy();
    return r >= 0;
}

void CMyTreeCtrl::SetParentPortMask(CTuningNode* node) {
    orv::SetParentPortMask(node);
}

bool CMyTreeCtrl::RunAliasDialog(const QIcon& firstIcon, bool* iconsChanged) {
    // The dialog edits the pane's user icons (20..31) in place.
    qint64 before[12] = {};
    for (int k = 0; k < 12 && m_pDeviceIcons; ++k)
        before[k] = m_pDeviceIcons[20 + k].cacheKey();
    bool ok = false;
    if (m_aliasRunner) {
        ok = m_aliasRunner();
    } else {
        CDevicePic dlg(window(), Doc().IsManual(), firstIcon);
        ok = dlg.exec() == QDialog::Accepted;
    }
    *iconsChanged = false;
    for (int k = 0; k < 12 && m_pDeviceIcons; ++k)
        *iconsChanged = *iconsChanged || before[k] != m_pDeviceIcons[20 + k].cacheKey();
    return ok;
}

void CMyTreeCtrl::StoreAlias(CTuningNode* node, const PORT_ALIAS& record) {
    const TNODE_SERVICE before = *node->m_pService;
    node->m_pService->bIcon = record.bIcon;
    CopyAlias(record.szAlias.data(), node->m_pService->szAlias);
    // The same name and icon again leave the file as it was.
    if (*node->m_pService != before)
        Doc().SetModified();
}

void CMyTreeCtrl::EditTNodeAlias(CTuningNode* node) {
    CancelCopy();
    if (!node) {
        ORV_TRACE("Error ! pSelectedTNode is Null\r\n");
        return;
    }
    if (!node->m_pService) {
        ORV_TRACE("Error ! m_pThisPictureNode m_pServiceis is Null\r\n");
        return;
    }
    const uint8_t port = node->m_bParentPort;
    g_bAliasPort = port < kExpansionSlot ? static_cast<uint8_t>(port | 0x80) : 0;
    PORT_ALIAS& record = AliasExchangeRecord(Doc().IsManual());
    record.bIcon = node->m_pService->bIcon;
    CopyAlias(node->m_pService->szAlias, record.szAlias.data());
    bool iconsChanged = false;
    if (!RunAliasDialog(NodeTypeIcon(node), &iconsChanged))
        return;
    StoreAlias(node, record);
    if (iconsChanged)
        CreateImageList();
    RefreshTNodeItem(node);
    RefreshMemberItem(node);
}

void CMyTreeCtrl::EditGNodeAlias(CGroupNode* g) {
    // The command table offers it on a group head; the group root has no name of its own.
    CancelCopy();
    CTuningNode* device = g->IsMemberNode() ? g->m_pTNode : nullptr;
    if (g->IsMemberNode() && (!device || !device->m_pService))
        return;
    g_bAliasPort = 0x80;
    PORT_ALIAS& record = AliasExchangeRecord(Doc().IsManual());
    if (device) {
        record.bIcon = device->m_pService->bIcon;
        CopyAlias(device->m_pService->szAlias, record.szAlias.data());
    } else {
        record.bIcon = g->m_bIcon;
        CopyAlias(g->m_szAlias, record.szAlias.data());
    }
    const QIcon first = device ? NodeTypeIcon(device) : TypeIcon(kGroupTypeIcon);
    bool iconsChanged = false;
    if (!RunAliasDialog(first, &iconsChanged))
        return;
    if (iconsChanged)
        CreateImageList();
    if (device) {
        StoreAlias(device, record);
        RefreshTNodeItem(device);
        RefreshMemberItem(device);
        return;
    }
    Doc().SetGroupAlias(g, record.bIcon, record.szAlias.data());
    if (QTreeWidgetItem* item = ItemOf(g)) {
        const int image = GNodeImage(*g, m_iGroupImage, m_iUserIconImageBase);
        item->setText(0, GroupText(g));
        SetItemImage(item, image);
    }
}

} // namespace orv
