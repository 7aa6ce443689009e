#include "topology/core/topologydoc.h"

#include "session/productkind.h"
#include "topology/core/topologyedit.h"

#include <algorithm>

namespace orv {

// A group node that goes leaves no selection naming it.
CTopologyDoc::CTopologyDoc() : m_groups([this](const CGroupNode* g) { Forget(g); }) {}

int CTopologyDoc::Watch(std::function<void()> watcher) {
    const int id = m_iNextWatcher++;
    m_watchers.emplace_back(id, std::move(watcher));
    return id;
}

void CTopologyDoc::Unwatch(int id) {
    m_watchers.erase(std::remove_if(m_watchers.begin(), m_watchers.end(),
                                    [id](const auto& w) { return w.first == id; }),
                     m_watchers.end());
}

void CTopologyDoc::Changed() {
    // A watcher may watch or unwatch while it is told: it tells a copy.
    const auto watchers = m_watchers;
    for (const auto& w : watchers)
        if (w.second)
            w.second();
}

void CTopologyDoc::Select(CTuningNode* node) {
    m_pThisPictureNode = node;
    m_bSelectedNodeType = kGNodeNone;
    Changed();
}

void CTopologyDoc::SelectGroupRoot() {
    m_bSelectedNodeType = kGNodeRoot;
    Changed();
}

void CTopologyDoc::SelectGroup(CGroupNode* head) {
    m_pSelectedGroup = head;
    m_bSelectedNodeType = kGNodeHead;
    Changed();
}

void CTopologyDoc::SelectMember(CGroupNode* member) {
    m_pSelectedGNode = member;
    m_bSelectedNodeType = kGNodeMember;
    if (member && member->m_pTNode)
        m_pThisPictureNode = member->m_pTNode;
    Changed();
}

void CTopologyDoc::SetManual(bool manual) {
    m_bManualTopology = manual ? 1 : 0;
    Changed();
}

void CTopologyDoc::SetModified() {
    m_bTopologyModified = 1;
    Changed();
}

void CTopologyDoc::Saved() {
    m_bTopologyModified = 0;
    m_tpgOrigin = TpgOrigin::File;
    Changed();
}

void CTopologyDoc::StartMade(bool manual) {
    m_tpgOrigin = TpgOrigin::Made;
    m_bManualTopology = manual ? 1 : 0;
    Changed();
}

void CTopologyDoc::SetOrigin(TpgOrigin origin) {
    m_tpgOrigin = origin;
    Changed();
}

void CTopologyDoc::SetCopiedNode(CTuningNode* node) {
    m_pCopiedNode = node;
    Changed();
}

void CTopologyDoc::SetAliasNode(CTuningNode* node) {
    m_pAliasNode = node;
    Changed();
}

void CTopologyDoc::SetPageNode(CTuningNode* node) {
    m_pPageNode = node;
    Changed();
}

void CTopologyDoc::Install(std::unique_ptr<CTuningNode> root) {
    m_pRootTNode = std::move(root);
    m_pThisPictureNode = m_pRootTNode.get();
    m_bSelectedNodeType = kGNodeNone;
    Changed();
}

void CTopologyDoc::DropPointers() {
    // The groups first, while the devices their members name are there.
    m_groups.DeleteAllGNodes();
    m_pThisPictureNode = nullptr;
    m_pSelectedGNode = nullptr;
    m_pSelectedGroup = nullptr;
    m_pAliasNode = nullptr;
    m_pCopiedNode = nullptr;
    m_pPageNode = nullptr;
    m_pRootTNode.reset();
}

void CTopologyDoc::Clear() {
    DropPointers();
    Changed();
}

void CTopologyDoc::ClearUntold() {
    DropPointers();
}

void CTopologyDoc::Forget(const CTuningNode* node) {
    if (!node)
        return;
    if (m_pThisPictureNode == node)
        m_pThisPictureNode = nullptr;
    if (m_pCopiedNode == node)
        m_pCopiedNode = nullptr;
    if (m_pAliasNode == node)
        m_pAliasNode = nullptr;
    if (m_pPageNode == node)
        m_pPageNode = nullptr;
}

void CTopologyDoc::Forget(const CGroupNode* g) {
    if (!g)
        return;
    if (m_pSelectedGNode == g)
        m_pSelectedGNode = nullptr;
    if (m_pSelectedGroup == g)
        m_pSelectedGroup = nullptr;
}

void CTopologyDoc::LeaveGroups(const CTuningNode* node) {
    if (!node || !m_groups.GroupRoot())
        return;
    CGroupNode* member = nullptr;
    if (m_groups.FindGNodeOfTNode(node, &member))
        m_groups.DeleteOneGNode(member);
    for (int slot = 0; slot < kChildSlots; ++slot)
        LeaveGroups(node->Child(slot));
}

void CTopologyDoc::FreeNode(CTuningNode* node) {
    if (!node)
        return;
    Forget(node);
    // No member node may outlive the device it stands for.
    LeaveGroups(node);
    node->m_pService.reset();
    // Freeing the node takes the live node count down (its destructor).
    if (CTuningNode* parent = node->m_pParent) {
        for (int s = 0; s < kChildSlots; ++s)
            if (parent->Child(s) == node) {
                parent->ReleaseChild(s);
                break;
            }
        return;
    }
    if (m_pRootTNode.get() == node)
        m_pRootTNode.reset();
}

void CTopologyDoc::FreeBranch(CTuningNode* node) {
    if (!node)
        return;
    for (int slot = 0; slot < kChildSlots; ++slot)
        FreeBranch(node->Child(slot));
    FreeNode(node);
}

bool CTopologyDoc::CanRemove(const CTuningNode* node) const {
    if (!node || !m_bManualTopology)
        return false;
    return !(node->m_bKXRDeviceType == kKindNone && node->m_pParent &&
             IsReceiverType(node->m_pParent->m_NodeDescX.Prod_Type));
}

CTopologyDoc::Removed
CTopologyDoc::RemoveDevice(CTuningNode* node, const std::function<void(CTuningNode*)>& freeBranch) {
    if (!CanRemove(node))
        return Removed::Nothing;
    m_bTopologyModified = 1;
    for (int slot = 0; slot < kChildSlots; ++slot)
        if (CTuningNode* child = node->Child(slot))
            freeBranch(child);
    if (node == m_pRootTNode.get()) {
        freeBranch(node);
        m_pRootTNode.reset(); // when freeBranch left it
        m_groups.DeleteAllGNodes();
        ClearSelection();
        return Removed::Root;
    }
    MakeEmptyPort(node);
    LeaveGroups(node);
    Changed();
    return Removed::Device;
}

void CTopologyDoc::ClearSelection() {
    m_pThisPictureNode = nullptr;
    m_pSelectedGNode = nullptr;
    m_pSelectedGroup = nullptr;
    m_pAliasNode = nullptr;
    Changed();
}

int CTopologyDoc::JoinGroup(CTuningNode* device, int row, CGroupNode** member) {
    CGroupNode* joined = nullptr;
    if (member)
        *member = nullptr;
    if (!m_bManualTopology)
        return kJoinRefused;
    const uint8_t groupByte = device ? device->m_bGroupNo : 0;
    const int r = m_groups.JoinGroupRow(device, row, &joined);
    if (member)
        *member = joined;
    // A device already in a group leaves the topology as it was, and so does a refused join
    // unless it put the device's group byte (which the file holds) right.
    if (r != kJoinDone && (!device || device->m_bGroupNo == groupByte))
        return r;
    m_bTopologyModified = 1;
    Changed();
    return r;
}

bool CTopologyDoc::QuitGroup(CTuningNode* device) {
    if (!m_bManualTopology)
        return false;
    CGroupNode* member = nullptr;
    const bool memberSelected = m_bSelectedNodeType == kGNodeMember &&
                                m_groups.FindGNodeOfTNode(device, &member) &&
                                member == m_pSelectedGNode;
    const bool quit = m_groups.QuitGroupOf(device) != 0;
    if (!quit)
        return false; // in no group: nothing changes
    m_bTopologyModified = 1;
    // The member's device stays selected, in its own place.
    if (memberSelected) {
        m_pThisPictureNode = device;
        m_bSelectedNodeType = kGNodeNone;
    }
    Changed();
    return quit;
}

void CTopologyDoc::SetGroupAlias(CGroupNode* head, uint8_t icon, const char16_t* alias) {
    if (!m_groups.IsHead(head) || !alias)
        return;
    // The same name and icon again leave the file as it was.
    if (head->m_bIcon == icon && std::equal(alias, alias + kAliasUnits, head->m_szAlias))
        return;
    m_bTopologyModified = 1;
    head->m_bIcon = icon;
    std::copy_n(alias, kAliasUnits, head->m_szAlias);
    Changed();
}

void CTopologyDoc::InstallFileGroups(const std::vector<CTuningNode*>& recordOrder,
                                     const TpgGroupHeads& heads) {
    if (!m_bManualTopology)
        return;
    ApplyTopologyGroups(m_groups, recordOrder, heads);
    Changed();
}

} // namespace orv
