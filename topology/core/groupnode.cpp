/*
 * Keeps the device groups as doubly linked chains, one head slot per group index, under a root
 * that exists while it is needed. Joining runs from JoinGroupRow through TNodeJoinGroup to
 * AppendGNode, which creates root, head and member on demand; quitting runs through
 * DeleteOneGNode, which takes an emptied group's head and then the root away again. Membership is
 * held twice, in the chain and in the device's m_bGroupNo, and both must change together. The
 * chains own their group nodes but not the devices these point to.
 */
#include "topology/core/groupnode.h"

#include "link/common.h"
#include "link/utf16text.h"
#include "platform/trace.h"
#include "session/productkind.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace orv {

namespace {

// Stops at kAliasUnits, so an alias that fills its whole array needs no terminator.
size_t AliasLength(const char16_t* alias) {
    size_t n = 0;
    while (n < static_cast<size_t>(kAliasUnits) && alias[n])
        ++n;
    return n;
}

// " [alias]" when the alias is not empty or an icon is shown in place of the type's image.
void AppendAlias(std::string* text, const char16_t* alias, uint8_t icon) {
    // An icon with an empty alias still adds the brackets, as " []".
    const size_t n = alias ? AliasLength(alias) : 0;
    if (n == 0 && icon == 0)
        return;
    *text += " [" + Utf16ToUtf8(alias, n) + "]";
}

// The member of chain (or a node after it) that stands for device, as writable as the chain.
template <class Node> Node* FindInChain(Node* chain, const CTuningNode* device) {
    // A head has a null m_pTNode, so without this check a null device would match the head.
    if (!device)
        return nullptr;
    for (Node* g = chain; g; g = g->m_pNext)
        if (g->m_pTNode == device)
            return g;
    return nullptr;
}

} // namespace

// The copy stands for the same device but does not take over other's chain links or tree item, so
// it is not part of any chain.
CGroupNode::CGroupNode(const CGroupNode& other)
    : dwMagic(other.dwMagic), m_pTNode(other.m_pTNode), m_bGNodeNo(other.m_bGNodeNo),
      m_bIcon(other.m_bIcon) {
    std::copy(std::begin(other.m_szAlias), std::end(other.m_szAlias), m_szAlias);
    std::copy(std::begin(other.bSpare), std::end(other.bSpare), bSpare);
}

CGroupChains::CGroupChains(std::function<void(const CGroupNode*)> onFree)
    : m_onFree(std::move(onFree)) {}

// Frees the chains without calling m_onFree and without touching the devices' m_bGroupNo.
// DeleteAllGNodes is the way to clear the groups with both.
CGroupChains::~CGroupChains() {
    for (CGroupNode*& head : m_pGroupHead) {
        for (CGroupNode* g = head; g;) {
            CGroupNode* next = g->m_pNext;
            delete g;
            g = next;
        }
        head = nullptr;
    }
    delete m_pGroupRoot;
    m_pGroupRoot = nullptr;
}

// Doubling the index leaves bit 0 free to mark a member: group index 3 gives 6 for the head, and
// AppendGNode makes it 7 for a member. prev is the node before this one in the chain, so m_pParent
// leads to the head only for the first member. The caller sets prev's m_pNext itself.
CGroupNode* CGroupChains::NewGNode(uint8_t index, CGroupNode* prev, CTuningNode* device) {
    auto* g = new CGroupNode;
    g->m_bGNodeNo = static_cast<uint8_t>(index * 2);
    g->m_pParent = prev;
    g->m_pTNode = device;
    return g;
}

// m_onFree runs first, while g can still be read. A head slot or root pointer that holds g is
// cleared before the delete; unlinking g from its neighbours is the caller's part.
void CGroupChains::FreeGNode(CGroupNode* g) {
    if (m_onFree)
        m_onFree(g);
    for (CGroupNode*& head : m_pGroupHead)
        if (head == g)
            head = nullptr;
    if (m_pGroupRoot == g)
        m_pGroupRoot = nullptr;
    delete g;
}

// Returns 1 when the device is in the chain afterwards, whether it was added now or found there,
// so no device appears twice in one chain. The root index creates just the root and also returns
// 1, but leaves *member null. A null device is refused even for the root.
int CGroupChains::AppendGNode(uint8_t index, CTuningNode* device, CGroupNode** member) {
    if (member)
        *member = nullptr;
    if (!device || (index != kGroupRootIndex && index >= kGroupCount))
        return 0;
    ORV_TRACE("AppendGNode()\r\n");
    if (!m_pGroupRoot)
        m_pGroupRoot = NewGNode(kGroupRootIndex, nullptr, nullptr);
    if (index == kGroupRootIndex)
        return 1;
    CGroupNode*& head = m_pGroupHead[index];
    if (!head)
        head = NewGNode(index, m_pGroupRoot, nullptr);
    CGroupNode* last = head;
    for (CGroupNode* g = head->m_pNext; g; g = g->m_pNext) {
        if (g->m_pTNode == device) {
            if (member)
                *member = g;
            return 1;
        }
        last = g;
    }
    CGroupNode* added = NewGNode(index, last, device);
    added->m_bGNodeNo |= 1;
    last->m_pNext = added;
    if (member)
        *member = added;
    return 1;
}

// Expects the wanted group index in the low seven bits of m_bGroupNo, and member must not be null.
// A refused device ends with kGroupNone, so its number does not name a group it is not in.
int CGroupChains::TNodeJoinGroup(CTuningNode* device, CGroupNode** member) {
    *member = nullptr;
    if (!device)
        return kJoinRefused;
    if (IsNoDeviceType(device->m_NodeDescX.Prod_Type)) {
        device->m_bGroupNo = kGroupNone;
        return kJoinRefused;
    }
    // All chains are searched, not just the wanted one, which keeps a device in at most one group.
    // The existing member is handed back and m_bGroupNo stays as it is.
    for (CGroupNode* head : m_pGroupHead)
        if (CGroupNode* found = FindInChain(head, device)) {
            *member = found;
            return kJoinAlreadyMember;
        }
    CGroupNode* added = nullptr;
    // The test of added matters because AppendGNode can return 1 without a member, as it does for
    // the root index.
    if (AppendGNode(device->m_bGroupNo & 0x7F, device, &added) && added) {
        device->m_bGroupNo |= kGroupMemberBit;
        *member = added;
        return kJoinDone;
    }
    device->m_bGroupNo = kGroupNone;
    return kJoinRefused;
}

int CGroupChains::JoinGroupRow(CTuningNode* device, int row, CGroupNode** member) {
    *member = nullptr;
    if (!device)
        return kJoinRefused;
    // A device that is already a member keeps its number, so choosing another row does not move
    // it. For others the row becomes the group index: row 4 asks for the group shown as GP-05.
    if (!IsGroupMember(*device))
        device->m_bGroupNo = static_cast<uint8_t>(kGroupMemberBit | (row & 0x7F));
    return TNodeJoinGroup(device, member);
}

int JoinRefusalRow(int joinResult) {
    switch (joinResult) {
    case kJoinAlreadyMember:
        return kRowAlreadyInGroup;
    case kJoinRefused:
        return kRowCannotJoin;
    default:
        return 0;
    }
}

// Removing the last member also frees its head, and the root if no group is left, so pointers to
// those are not to be used after this call. The device's number is set after DeleteOneGNode, which
// leaves 0 there.
int CGroupChains::QuitGroupOf(CTuningNode* device) {
    CGroupNode* member = nullptr;
    if (!FindGNodeOfTNode(device, &member))
        return 0;
    DeleteOneGNode(member);
    device->m_bGroupNo = kGroupNone;
    return 1;
}

int CGroupChains::DeleteOneGNode(CGroupNode* g) {
    if (!g || g->IsRootNode())
        return 0;
    ORV_TRACE("DeleteOneGNode()\r\n");
    // Deleting a head deletes its whole group; the root is refused above.
    if (IsHead(g)) {
        DeleteGNodeBranch(g);
        return 1;
    }
    // The neighbours are read before g is freed, since prev is needed again afterwards to see
    // whether just the head remains.
    CGroupNode* prev = g->m_pParent;
    CGroupNode* next = g->m_pNext;
    if (prev && prev->m_pNext == g)
        prev->m_pNext = next;
    if (next)
        next->m_pParent = prev;
    if (g->m_pTNode)
        g->m_pTNode->m_bGroupNo = 0;
    FreeGNode(g);
    // A group without members has no head either.
    if (IsHead(prev) && !prev->m_pNext)
        DeleteGNodeBranch(prev);
    return 1;
}

// Frees g and what follows it in the chain; given a head, that is the whole group. The nodes are
// collected first because each one's m_pNext is cleared during the deletion.
void CGroupChains::DeleteGNodeBranch(CGroupNode* g) {
    if (!g)
        return;
    ORV_TRACE("DeleteGNodeBranch() m_bGroupNo= %d\r\n", g->GroupIndex());
    if (g->m_pParent && g->m_pParent->m_pNext == g)
        g->m_pParent->m_pNext = nullptr;
    std::vector<CGroupNode*> chain;
    for (CGroupNode* n = g; n; n = n->m_pNext)
        chain.push_back(n);
    // The end of the chain first, so no item or node is left pointing at a freed one.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        CGroupNode* n = *it;
        if (n->m_pTNode)
            n->m_pTNode->m_bGroupNo = 0;
        if (n->m_pParent && n->m_pParent->m_pNext == n)
            n->m_pParent->m_pNext = nullptr;
        FreeGNode(n);
    }
    FreeRootWithoutGroups();
}

// The root lives as long as one head slot is filled; the first one found ends the check.
void CGroupChains::FreeRootWithoutGroups() {
    if (!m_pGroupRoot)
        return;
    for (const CGroupNode* head : m_pGroupHead)
        if (head)
            return;
    FreeGNode(m_pGroupRoot);
}

void CGroupChains::DeleteAllGNodes() {
    for (CGroupNode* head : m_pGroupHead)
        if (head)
            DeleteGNodeBranch(head);
    // Deleting the last group has already freed the root. This covers a root that was created
    // without a group.
    if (m_pGroupRoot)
        FreeGNode(m_pGroupRoot);
}

int CGroupChains::FindGNodeInChain(const CGroupNode* chain, const CTuningNode* device,
                                   const CGroupNode** member) {
    const CGroupNode* found = FindInChain(chain, device);
    if (found)
        *member = found;
    return found ? 1 : 0;
}

int CGroupChains::FindGNodeOfTNode(const CTuningNode* device, const CGroupNode** member) const {
    for (const CGroupNode* head : m_pGroupHead)
        if (FindGNodeInChain(head, device, member))
            return 1;
    return 0;
}

int CGroupChains::FindGNodeOfTNode(const CTuningNode* device, CGroupNode** member) {
    for (CGroupNode* head : m_pGroupHead)
        if (CGroupNode* found = FindInChain(head, device)) {
            *member = found;
            return 1;
        }
    return 0;
}

std::array<const CGroupNode*, kGroupCount> CGroupChains::GroupHeads() const {
    std::array<const CGroupNode*, kGroupCount> heads{};
    std::copy(m_pGroupHead.begin(), m_pGroupHead.end(), heads.begin());
    return heads;
}

// For the root item the kind is returned but *node stays null; just heads and members are handed
// back.
GNodeKind CGroupChains::GNodeKindOfItem(TreeItemHandle item, const CGroupNode** node) const {
    *node = nullptr;
    if (!item)
        return kGNodeNone;
    for (const CGroupNode* head : m_pGroupHead)
        for (const CGroupNode* g = head; g; g = g->m_pNext)
            if (g->m_hItem == item) {
                *node = g;
                return g == head ? kGNodeHead : kGNodeMember;
            }
    if (m_pGroupRoot && m_pGroupRoot->m_hItem == item)
        return kGNodeRoot;
    return kGNodeNone;
}

// A head gives itself. The root gives null, as it is in no group's chain.
const CGroupNode* CGroupChains::HeadOf(const CGroupNode* g) const {
    if (!g)
        return nullptr;
    for (const CGroupNode* head : m_pGroupHead)
        for (const CGroupNode* n = head; n; n = n->m_pNext)
            if (n == g)
                return head;
    return nullptr;
}

std::string GNodeText(const CGroupNode& g, bool showAddress) {
    if (g.IsRootNode())
        return std::string(GroupRootName()) + " ";
    if (!g.IsMemberNode()) {
        std::string text = FormatText("GP-%02d ", g.GroupIndex() + 1);
        AppendAlias(&text, g.m_szAlias, g.m_bIcon);
        return text;
    }
    const CTuningNode* d = g.m_pTNode;
    if (!d)
        return {};
    std::string text = IsDeviceKind(d->m_bKXRDeviceType) ? KindName(d->m_bKXRDeviceType) : "";
    if (d->m_pService)
        AppendAlias(&text, d->m_pService->szAlias, d->m_pService->bIcon);
    // The packet's first byte is the layer count and the layers start at index 2. With a count of
    // 2 and layers 00 and 01, the loop runs over indexes 2 and 3 and adds " (00.01)". A count
    // outside 1 to kMaxPacketLayers adds no address.
    const int n = d->m_bAddressPacket[0];
    if (showAddress && n >= 1 && n <= kMaxPacketLayers) {
        text += " (";
        for (int i = 2; i <= n + 1; ++i)
            text += FormatText(i == n + 1 ? "%02X)" : "%02X.", d->m_bAddressPacket[i]);
    }
    return text;
}

int GNodeImage(const CGroupNode& g, int groupImage, int userIconBase) {
    if (g.IsRootNode())
        return groupImage;
    if (!g.IsMemberNode())
        return g.m_bIcon == 0 ? groupImage : userIconBase + 2 * g.m_bIcon;
    const CTuningNode* d = g.m_pTNode;
    if (!d)
        return groupImage;
    // A member takes its icon from the device's service block, a head from its own m_bIcon. Images
    // are two apart: icon 5 gives userIconBase + 10. Without a service block, or with an icon
    // outside 1 to 31, the image follows the product type.
    const uint8_t icon = d->m_pService ? d->m_pService->bIcon : 0;
    if (icon > 0 && icon < 32)
        return userIconBase + 2 * icon;
    return TypeImage(d->m_NodeDescX.Prod_Type, d->m_bParentPort == kExpansionSlot && d->m_pParent);
}

} // namespace orv
