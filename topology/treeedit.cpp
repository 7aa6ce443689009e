// The editing commands of the tree control: Add, Remove, Copy, Paste and the alias of a device or
// a group head. The rules and the changes are the topology document's; here the dialogs and
// messages are shown, and the items follow as the document tells.
#include "topology/mtreectl.h"

#include "link/common.h"
#include "platform/trace.h"
#include "settings/core/aliasfile.h"
#include "topology/core/topologyedit.h"
#include "topology/devicepic.h"
#include "topology/treehost.h"
#include "widgets/pictures.h"

#include <QTreeWidgetItem>

#include <cstring>

namespace orv {

namespace {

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

bool CMyTreeCtrl::AddNewDevice(CTuningNode* node) {
    // The command table offers Add only where it can put a device (CanAddDeviceOn): an empty
    // port of a hand-built topology, not a Tx 1-Port's expansion port.
    CancelCopy();
    Doc().Select(node);
    const std::optional<int> chosen = ChooseDeviceKind(node);
    if (!chosen)
        return false;
    // The items come as the document tells; a refusal leaves the topology as it was.
    const int rule = Doc().AddDevice(node, *chosen);
    if (rule < 0) {
        ShowMessage(AddRuleMessage(rule, *chosen, node->m_pParent), MsgIcon::Stop);
        return false;
    }
    return true;
}

void CMyTreeCtrl::RemoveDevice(CTuningNode* node) {
    CancelCopy();
    CTopologyDoc& doc = Doc();
    if (doc.CanRemove(node))
        HighlightNode(0, nullptr);
    // The document frees the nodes and the groups' members; their items go as it tells.
    switch (doc.RemoveDevice(node)) {
    case CTopologyDoc::Removed::Nothing:
        return;
    case CTopologyDoc::Removed::Root:
        if (m_pHost)
            m_pHost->DestroyPropPage();
        return;
    case CTopologyDoc::Removed::Device:
        break;
    }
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
    // The copy stays marked while the box says why it does not go there.
    const int rule = CheckPasteRule(copied, target);
    if (rule < 0)
        ShowMessage(
            AddRuleMessage(rule, copied->m_bKXRDeviceType, target ? target->m_pParent : nullptr),
            MsgIcon::Stop);
    // The pages shown belonged to what the port was before the paste.
    else if (m_pHost && target == Doc().SelectedNode())
        m_pHost->DestroyPropPage();
    SetCutLook(copied, false);
    // A copy is pasted at most once; the items come as the document tells.
    return Doc().PasteDevice(target) >= 0;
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
    if (iconsChanged)
        CreateImageList();
    // The device's item and its group member's follow as the document tells.
    Doc().SetDeviceAlias(node, record.bIcon, record.szAlias.data());
}

void CMyTreeCtrl::EditGNodeAlias(const CGroupNode* head) {
    // The command table offers it on a group head: a member's Alias names its device, and the
    // group root has no name of its own.
    CancelCopy();
    g_bAliasPort = 0x80;
    PORT_ALIAS& record = AliasExchangeRecord(Doc().IsManual());
    record.bIcon = head->m_bIcon;
    CopyAlias(head->m_szAlias, record.szAlias.data());
    bool iconsChanged = false;
    if (!RunAliasDialog(TypeIcon(kGroupTypeIcon), &iconsChanged))
        return;
    if (iconsChanged)
        CreateImageList();
    // The head's item follows as the document tells.
    Doc().SetGroupAlias(head, record.bIcon, record.szAlias.data());
}

} // namespace orv
