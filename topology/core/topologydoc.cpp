#include "topology/core/topologydoc.h"

#include "session/productkind.h"
#include "topology/core/topologyedit.h"

#include <algorithm>

namespace orv {

namespace {

// Whether a node of node's branch has a temporary mode of its broadcast setting that is not 3.
bool TemporaryModeOn(const CTuningNode* node) {
    if (!node)
        return false;
    if (node->m_pService && node->m_pService->bSetting[0] != 0xFF)
        return true;
    for (int slot = 0; slot < kChildSlots; ++slot)
        if (TemporaryModeOn(node->Child(slot)))
            return true;
    return false;
}

} // namespace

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

void CTopologyDoc::TopologyChanged() {
    ++m_iTopologyRevision;
    Changed();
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

void CTopologyDoc::SelectGroup(const CGroupNode* head) {
    m_pSelectedGroup = head;
    // No head selects nothing: a selection's kind always names its node.
    m_bSelectedNodeType = head ? kGNodeHead : kGNodeNone;
    if (!head)
        m_pThisPictureNode = nullptr;
    Changed();
}

void CTopologyDoc::SelectMember(const CGroupNode* member) {
    m_pSelectedGNode = member;
    m_bSelectedNodeType = member ? kGNodeMember : kGNodeNone;
    if (!member || member->m_pTNode)
        m_pThisPictureNode = member ? member->m_pTNode : nullptr;
    Changed();
}

void CTopologyDoc::SetManual(bool manual) {
    m_bManualTopology = manual ? 1 : 0;
    TopologyChanged();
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
    TopologyChanged();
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
    TopologyChanged();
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
    m_bSelectedNodeType = kGNodeNone;
    m_pRootTNode.reset();
}

void CTopologyDoc::Clear() {
    DropPointers();
    TopologyChanged();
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
    // A selection whose group node goes names nothing of the groups: a member leaves its device
    // selected (the selected node since SelectMember), a head or the group root nothing.
    if (m_pSelectedGNode == g) {
        m_pSelectedGNode = nullptr;
        if (m_bSelectedNodeType == kGNodeMember)
            m_bSelectedNodeType = kGNodeNone;
    }
    const bool head = m_pSelectedGroup == g;
    if (head)
        m_pSelectedGroup = nullptr;
    if ((head && m_bSelectedNodeType == kGNodeHead) ||
        (g->IsRootNode() && m_bSelectedNodeType == kGNodeRoot)) {
        m_bSelectedNodeType = kGNodeNone;
        m_pThisPictureNode = nullptr;
    }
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
        const int slot = SlotInParent(*parent, node);
        if (slot >= 0)
            parent->ReleaseChild(slot);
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

void CTopologyDoc::FreeChildren(CTuningNode* node) {
    for (int slot = 0; slot < kChildSlots; ++slot)
        FreeBranch(node->Child(slot));
}

int CTopologyDoc::AddDevice(CTuningNode* node, int kind) {
    if (!m_bManualTopology || !CanAddDeviceOn(node))
        return -kRowNodeNotEmpty;
    const int code = CheckAddRule(node, kind);
    if (code < 0)
        return code;
    // An empty port read from a file written elsewhere may carry nodes; the device's own come
    // next.
    FreeChildren(node);
    FillAddedDevice(node, kind, code, {});
    SetParentPortMask(node);
    m_bTopologyModified = 1;
    TopologyChanged();
    return code;
}

int CTopologyDoc::PasteDevice(CTuningNode* target) {
    CTuningNode* copied = m_pCopiedNode;
    if (!copied)
        return -kRowNodeNotEmpty;
    int rule = m_bManualTopology ? CheckPasteRule(copied, target) : -kRowNodeNotEmpty;
    // What target holds goes first: never the copied branch itself.
    for (const CTuningNode* n = copied; rule >= 0 && n; n = n->m_pParent)
        if (n == target)
            rule = -kRowNodeNotEmpty;
    if (rule >= 0) {
        FreeChildren(target);
        CopyNode(copied, target, {});
        m_bTopologyModified = 1;
        ++m_iTopologyRevision;
    }
    m_pCopiedNode = nullptr;
    Changed();
    return rule < 0 ? rule : 0;
}

CTopologyDoc::Removed CTopologyDoc::RemoveDevice(CTuningNode* node) {
    if (!CanRemove(node))
        return Removed::Nothing;
    m_bTopologyModified = 1;
    ++m_iTopologyRevision;
    FreeChildren(node);
    if (node == m_pRootTNode.get()) {
        FreeNode(node);
        m_groups.DeleteAllGNodes();
        ClearSelection();
        return Removed::Root;
    }
    MakeEmptyPort(node);
    LeaveGroups(node);
    SetParentPortMask(node);
    Changed();
    return Removed::Device;
}

void CTopologyDoc::SetDeviceAlias(CTuningNode* node, uint8_t icon, const char16_t* alias) {
    if (!node || !node->m_pService || !alias)
        return;
    TNODE_SERVICE& service = *node->m_pService;
    // The same name and icon again leave the file as it was.
    if (service.bIcon == icon && std::equal(alias, alias + kAliasUnits, service.szAlias))
        return;
    m_bTopologyModified = 1;
    service.bIcon = icon;
    std::copy_n(alias, kAliasUnits, service.szAlias);
    TopologyChanged();
}

void CTopologyDoc::ClearSelection() {
    m_pThisPictureNode = nullptr;
    m_pSelectedGNode = nullptr;
    m_pSelectedGroup = nullptr;
    m_pAliasNode = nullptr;
    m_bSelectedNodeType = kGNodeNone;
    Changed();
}

bool CTopologyDoc::EncodeFile(std::vector<uint8_t>* bytes) {
    if (!m_bManualTopology)
        return EncodeDetectedTopology(m_pRootTNode.get(), bytes);
    const bool modesBack = TemporaryModeOn(m_pRootTNode.get());
    *bytes = EncodeHandBuiltTopology(m_pRootTNode.get(), GroupHeadsOf(m_groups));
    if (modesBack)
        TopologyChanged();
    return true;
}

int CTopologyDoc::JoinGroup(CTuningNode* device, int row, const CGroupNode** member) {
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
    TopologyChanged();
    return r;
}

bool CTopologyDoc::QuitGroup(CTuningNode* device) {
    if (!m_bManualTopology)
        return false;
    const CGroupNode* member = nullptr;
    const bool memberSelected = m_bSelectedNodeType == kGNodeMember &&
                                Groups().FindGNodeOfTNode(device, &member) &&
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
    TopologyChanged();
    return quit;
}

void CTopologyDoc::SetGroupAlias(const CGroupNode* name, uint8_t icon, const char16_t* alias) {
    if (!m_groups.IsHead(name) || !alias)
        return;
    // The document's own head, which it may change.
    CGroupNode* head = m_groups.GroupHead(name->GroupIndex());
    if (head != name)
        return;
    // The same name and icon again leave the file as it was.
    if (head->m_bIcon == icon && std::equal(alias, alias + kAliasUnits, head->m_szAlias))
        return;
    m_bTopologyModified = 1;
    head->m_bIcon = icon;
    std::copy_n(alias, kAliasUnits, head->m_szAlias);
    TopologyChanged();
}

void CTopologyDoc::InstallFileGroups(const std::vector<CTuningNode*>& recordOrder,
                                     const TpgGroupHeads& heads) {
    if (!m_bManualTopology)
        return;
    ApplyTopologyGroups(m_groups, recordOrder, heads);
    TopologyChanged();
}

} // namespace orv
