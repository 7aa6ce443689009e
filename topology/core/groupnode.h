#pragma once
// Device groups of a hand-built topology: a chain of group nodes per group (its head, then one
// member per device in it) under one group root. Qt-free: the topology document holds the chains
// and changes them through its operations; the tree control gives the nodes their items.
#include "topology/core/node.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace orv {

inline constexpr int kGroupCount = 50;
// AppendGNode's index for the root, and the root's index byte.
inline constexpr uint8_t kGroupRootIndex = 255;
inline constexpr uint8_t kGNodeRootNo = 0xFE;

struct CGroupNode;

// A link of a group chain, to the node before or after. It passes the constness of the node that
// holds it on: through a node that may only be read, the nodes it links to may only be read too,
// so a chain handed out read-only can be neither relinked nor renamed through its links. A link
// is copied only from one that may be written.
class GroupLink {
public:
    GroupLink() = default;
    GroupLink(CGroupNode* node) : m_node(node) {}
    GroupLink(GroupLink& other) : m_node(other.m_node) {}
    GroupLink(const GroupLink&) = delete;
    GroupLink& operator=(CGroupNode* node) {
        m_node = node;
        return *this;
    }
    GroupLink& operator=(const GroupLink&) = delete;

    operator CGroupNode*() { return m_node; }
    operator const CGroupNode*() const { return m_node; }
    CGroupNode* operator->() { return m_node; }
    const CGroupNode* operator->() const { return m_node; }

private:
    CGroupNode* m_node = nullptr;
};

struct CGroupNode {
    CGroupNode() = default;
    // A copy stands alone: the node's data without its links and its item, so a node that may
    // only be read gives no way into its chain.
    CGroupNode(const CGroupNode& other);
    CGroupNode& operator=(const CGroupNode&) = delete;

    uint32_t dwMagic = 0; // 0 in memory; the topology file stores its magic here
    GroupLink m_pParent;  // the root for a head, the node before for a member
    GroupLink m_pNext;    // next member, null at the end (the root has none)
    // The node's item: the tree's, no part of the groups. The tree sets it on nodes the document
    // lets it only read: this one field is its door.
    mutable TreeItemHandle m_hItem = 0;
    CTuningNode* m_pTNode = nullptr; // the device a member stands for
    uint8_t m_bGNodeNo = 0;          // index x 2, + 1 for a member; 0xFE the root
    uint8_t m_bIcon = 0;             // a head's icon, 0 the group icon
    char16_t m_szAlias[kAliasUnits] = {};
    uint8_t bSpare[2] = {};

    int GroupIndex() const { return m_bGNodeNo >> 1; }
    bool IsMemberNode() const { return (m_bGNodeNo & 1) != 0; }
    bool IsRootNode() const { return m_bGNodeNo == kGNodeRootNo; }
};

// What a tree item is among the group items, and so what the selection is (the document's
// selection kind): kGNodeNone, no group item, is a device node.
enum GNodeKind : uint8_t { kGNodeNone = 0, kGNodeRoot = 1, kGNodeHead = 2, kGNodeMember = 3 };

// Join results.
inline constexpr int kJoinDone = 0;
inline constexpr int kJoinAlreadyMember = 1;
inline constexpr int kJoinRefused = 2;
// Message rows of g_GeneralErr for the refusals.
inline constexpr int kRowAlreadyInGroup = 20;
inline constexpr int kRowCannotJoin = 21;

inline bool IsGroupMember(const CTuningNode& node) {
    return (node.m_bGroupNo & kGroupMemberBit) != 0;
}

// The 50 chains and the root. Their state is private: only the operations below change it.
class CGroupChains {
public:
    // onFree: called just before a group node is freed, so whoever holds it lets go first.
    explicit CGroupChains(std::function<void(const CGroupNode*)> onFree = {});
    // Frees the nodes left; touches no device and tells no one (both may be gone by then).
    ~CGroupChains();
    CGroupChains(const CGroupChains&) = delete;
    CGroupChains& operator=(const CGroupChains&) = delete;

    // The head of group index (0..49), null while the group does not exist or out of range.
    // What holds the chains only to read them reads their nodes only: the const forms.
    const CGroupNode* GroupHead(int index) const { return Head(index); }
    CGroupNode* GroupHead(int index) { return Head(index); }
    std::array<const CGroupNode*, kGroupCount> GroupHeads() const;
    const std::array<CGroupNode*, kGroupCount>& GroupHeads() { return m_pGroupHead; }
    // The group root, null while no group exists.
    const CGroupNode* GroupRoot() const { return m_pGroupRoot; }
    CGroupNode* GroupRoot() { return m_pGroupRoot; }

    // A new zeroed node: index byte index x 2, after prev, standing for device.
    static CGroupNode* NewGNode(uint8_t index, CGroupNode* prev, CTuningNode* device);
    // Appends device to group index (0..49; 255 makes the root only), making the root and the
    // head on demand. 1 with *member the device's member node (an existing one when it is in
    // the chain already), 0 for no device or a bad index.
    int AppendGNode(uint8_t index, CTuningNode* device, CGroupNode** member);
    // Joins device to the group in bits 0..6 of its group byte: kJoinDone (*member the new
    // member, bit 7 set), kJoinAlreadyMember (*member its member node) or kJoinRefused (an empty
    // port, expansion port or display, or no valid group; the group byte becomes 127).
    int TNodeJoinGroup(CTuningNode* device, CGroupNode** member);
    // Join Group after the user chose row: a member keeps its group byte, any other device takes
    // the row. TNodeJoinGroup's result (JoinRefusalRow names the message of a refusal).
    int JoinGroupRow(CTuningNode* device, int row, CGroupNode** member);
    // Quit Group: the device's member node goes (and its head with the last member); the group
    // byte becomes 127. 1 when the device was in a group, else 0 with nothing changed.
    int QuitGroupOf(CTuningNode* device);

    // Removes a member (1), or a whole group when given a head (1); 0 for null or the root. A
    // member's device leaves the group (group byte 0); a head left without members goes too,
    // and the root with the last group.
    int DeleteOneGNode(CGroupNode* g);
    // Deletes g and every node after it in its chain; the root too when no group is left.
    void DeleteGNodeBranch(CGroupNode* g);
    // Deletes every group and the root.
    void DeleteAllGNodes();

    // 1 with *member when one of the 50 chains holds a member for device.
    int FindGNodeOfTNode(const CTuningNode* device, const CGroupNode** member) const;
    int FindGNodeOfTNode(const CTuningNode* device, CGroupNode** member);
    // 1 with *member when chain or a node after it stands for device.
    static int FindGNodeInChain(const CGroupNode* chain, const CTuningNode* device,
                                const CGroupNode** member);
    // What item is among the group items, with its node (null for none or the root).
    GNodeKind GNodeKindOfItem(TreeItemHandle item, const CGroupNode** node) const;
    bool IsHead(const CGroupNode* g) const {
        return g && m_pGroupRoot && g->m_pParent == m_pGroupRoot && !g->IsMemberNode();
    }
    // The head whose chain holds g (g itself for a head), or null.
    const CGroupNode* HeadOf(const CGroupNode* g) const;

private:
    CGroupNode* Head(int index) const {
        return index >= 0 && index < kGroupCount ? m_pGroupHead[index] : nullptr;
    }
    void FreeGNode(CGroupNode* g);
    // The root stands only while a group does: the tree shows no empty "Group" item.
    void FreeRootWithoutGroups();

    std::array<CGroupNode*, kGroupCount> m_pGroupHead{};
    CGroupNode* m_pGroupRoot = nullptr;
    std::function<void(const CGroupNode*)> m_onFree;
};

// The message row of g_GeneralErr for a refused join (kRowAlreadyInGroup, kRowCannotJoin), 0
// for a join that was made.
int JoinRefusalRow(int joinResult);

// Item texts: the root "Group " (the word in the UI language), a head "GP-%02d " (+ " [alias]"), a
// member the kind name of its device (+ " [alias]" + the address while shown). The brackets also
// stand, empty, when the head or the member's device has an icon. UTF-8.
std::string GNodeText(const CGroupNode& g, bool showAddress);
// Item image: the group icon for the root and a head without icon, a head's or device's user
// icon at userIconBase + 2 x icon, else the image of the device's type as the tree shows it
// (TypeImage).
int GNodeImage(const CGroupNode& g, int groupImage, int userIconBase);

} // namespace orv
