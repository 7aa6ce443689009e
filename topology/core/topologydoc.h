#pragma once
// The topology as a document: the root and through it every node, the groups of a hand-built
// topology, what is selected (the node the tree's and the menu's commands act on, the group head,
// the group member, and which of them the selection is), the mode (hand-built or detected),
// whether it changed since it was last saved, what it has to do with the current file, the
// branch waiting to be pasted, the node whose alias is edited and the node the page sheet shows.
// Qt-free: the tree view shows it and forwards the user's actions to it; the main view and the
// frame share it, the pages read it through the page context. Its state changes only through its
// operations, and whoever watches it hears of every change they make.
#include "topology/core/groupnode.h"
#include "topology/core/node.h"
#include "topology/core/topologyfile.h"
#include "topology/core/tpgdocument.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orv {

class CTopologyDoc {
public:
    CTopologyDoc();
    CTopologyDoc(const CTopologyDoc&) = delete;
    CTopologyDoc& operator=(const CTopologyDoc&) = delete;

    // What it holds. Whoever has the document reads it here; only the operations below change it.
    CTuningNode* Root() const { return m_pRootTNode.get(); }
    // The group chains: the heads, the root and the lookups (empty outside a hand-built
    // topology). Read-only: their nodes change only through the operations below.
    const CGroupChains& Groups() const { return m_groups; }
    // The selected node: what the tree's and the menu's commands act on.
    CTuningNode* SelectedNode() const { return m_pThisPictureNode; }
    // The group head and the group member last selected (kept while another item is selected).
    const CGroupNode* SelectedGroup() const { return m_pSelectedGroup; }
    const CGroupNode* SelectedMember() const { return m_pSelectedGNode; }
    // What the selection is: a device node, the group root, a group head or a group member. A
    // group node that goes takes its kind along: a selected head or group root leaves nothing
    // selected, a selected member its device.
    GNodeKind SelectedKind() const { return m_bSelectedNodeType; }
    bool IsManual() const { return m_bManualTopology != 0; }
    bool IsModified() const { return m_bTopologyModified != 0; }
    CTuningNode* CopiedNode() const { return m_pCopiedNode; }
    CTuningNode* AliasNode() const { return m_pAliasNode; }
    CTuningNode* PageNode() const { return m_pPageNode; }
    TpgOrigin Origin() const { return m_tpgOrigin; }
    // Counts the changes of the topology itself: its nodes, their names and icons, the groups
    // and the mode, not the selection or the flags. Whoever shows the nodes redraws them only
    // when it moved.
    unsigned long long TopologyRevision() const { return m_iTopologyRevision; }

    // Called after every change made through the operations below; the id forgets it.
    int Watch(std::function<void()> watcher);
    void Unwatch(int id);

    // The selection and its kind: a device node, the group root (the node stays), a group head,
    // a group member (and its device as the selected node). No head or member selects nothing.
    void Select(CTuningNode* node);
    void SelectGroupRoot();
    void SelectGroup(const CGroupNode* head);
    void SelectMember(const CGroupNode* member);
    void SetManual(bool manual);
    // An edit of the topology: it differs from what was saved.
    void SetModified();
    // The topology was written to the current file.
    void Saved();
    // Create New Device File or Detect Device replaces the topology with one made here, of the
    // mode given: it is no save of the current file, so the first Save asks for a name.
    void StartMade(bool manual);
    // What Open left the topology shown to do with the current file.
    void SetOrigin(TpgOrigin origin);
    // The branch Copy Device took (null: none, or the copy is over).
    void SetCopiedNode(CTuningNode* node);
    // The node whose alias is being edited.
    void SetAliasNode(CTuningNode* node);
    // The node the page sheet shows (the one last acquired; null when there is no sheet): the
    // pages act on it, not on what the tree has selected since.
    void SetPageNode(CTuningNode* node);

    // Makes root the topology (the one before must be gone: Clear) and selects it.
    void Install(std::unique_ptr<CTuningNode> root);
    // Empties the document: the root, every node and every group go, nothing stays selected
    // (a device node of none), copied, aliased or on the sheet; the mode, the modified flag and
    // the origin stay. Untold: for the one who shows it, when it goes.
    void Clear();
    void ClearUntold();
    // Forgets every pointer to node, which is about to be freed: selection, copy, alias, the
    // page sheet's node.
    void Forget(const CTuningNode* node);
    // Forgets every pointer to the group node g, which is about to be freed, and the selection's
    // kind with it.
    void Forget(const CGroupNode* g);
    // Frees one node: its slot in the parent, or the root (its children go with it). Every
    // pointer to it is forgotten first, and the group members of the devices that go leave
    // their groups (a head left without members goes too, the group root with the last group).
    void FreeNode(CTuningNode* node);
    // Frees a branch: the children first, then node.
    void FreeBranch(CTuningNode* node);

    // The editing commands of a hand-built topology. Whoever shows the nodes makes and drops
    // their items when told, as it does for the groups.
    // Add New Device: node (an empty port, CanAddDeviceOn) becomes a device of kind (a display
    // for kKindDisplay) with its empty ports, and its port is enabled again in its parent's
    // setting. The add rule's result: the device's code, or minus the g_GeneralErr row that says
    // why not, with nothing changed (-11 also outside a hand-built topology and for a node that
    // takes no device).
    int AddDevice(CTuningNode* node, int kind);
    // Paste Device: the copied branch onto target where the paste rule allows it (CheckPasteRule:
    // 0, or minus the row that says why not; -11 with nothing copied or outside a hand-built
    // topology). A copy is pasted at most once: it is forgotten either way.
    int PasteDevice(CTuningNode* target);
    // Whether Remove Device removes node: a device of a hand-built topology, not the display of
    // a receiver (which goes only with its receiver).
    bool CanRemove(const CTuningNode* node) const;
    // Remove Device on node: marks the topology modified when something goes. The root
    // goes whole with every group and nothing stays selected; any other device leaves an empty
    // port behind, enabled again in its parent's setting, its membership and those of its branch
    // go, and the selection stays (unless it was inside the branch that went).
    enum class Removed { Nothing, Root, Device };
    Removed RemoveDevice(CTuningNode* node);
    // The Alias command on a device (one with a service block): its icon and name (kAliasUnits
    // characters); the same ones again change nothing.
    void SetDeviceAlias(CTuningNode* node, uint8_t icon, const char16_t* alias);
    // Drops every selection pointer and the kind they had (the nodes stay).
    void ClearSelection();
    // The topology file's bytes in the format of the mode; false for a detected topology without
    // root. A hand-built topology's nodes put every temporary mode of their broadcast setting
    // back to 3, as the file holds them.
    bool EncodeFile(std::vector<uint8_t>* bytes);

    // The groups, in a hand-built topology only (elsewhere they do nothing and give kJoinRefused
    // or false). Join Group: device joins the group of row (0..49) unless it is in one already;
    // TNodeJoinGroup's result, the new member in *member. Quit Group: the device's member goes,
    // with its head when it was the last, and the root with the last group; true when the device
    // was in a group. Both mark the topology modified only when they changed it; a member
    // selected that goes leaves its device selected.
    int JoinGroup(CTuningNode* device, int row, const CGroupNode** member = nullptr);
    bool QuitGroup(CTuningNode* device);
    // The Alias command on a group head: its icon and name (kAliasUnits characters); the same
    // ones again change nothing.
    void SetGroupAlias(const CGroupNode* head, uint8_t icon, const char16_t* alias);
    // The group section of a file just read, applied to the topology installed from it: each
    // node of recordOrder whose group byte names a member joins its group, then the heads that
    // exist take their names and icons.
    void InstallFileGroups(const std::vector<CTuningNode*>& recordOrder,
                           const TpgGroupHeads& heads);

private:
    // Tells the watchers; TopologyChanged after a change of the topology itself.
    void Changed();
    void TopologyChanged();
    void DropPointers();
    // The members of the devices of node's branch leave their groups.
    void LeaveGroups(const CTuningNode* node);
    // Frees the branches on node's slots.
    void FreeChildren(CTuningNode* node);

    std::unique_ptr<CTuningNode> m_pRootTNode;
    CGroupChains m_groups;
    CTuningNode* m_pThisPictureNode = nullptr;
    const CGroupNode* m_pSelectedGNode = nullptr;
    const CGroupNode* m_pSelectedGroup = nullptr;
    GNodeKind m_bSelectedNodeType = kGNodeNone;
    uint8_t m_bManualTopology = 0;
    int m_bTopologyModified = 0;
    CTuningNode* m_pCopiedNode = nullptr;
    CTuningNode* m_pAliasNode = nullptr;
    CTuningNode* m_pPageNode = nullptr;
    TpgOrigin m_tpgOrigin = TpgOrigin::None;

    std::vector<std::pair<int, std::function<void()>>> m_watchers;
    int m_iNextWatcher = 1;
    unsigned long long m_iTopologyRevision = 0;
};

} // namespace orv
