#pragma once
// The topology as a document: the root and through it every node, what is selected (the node
// every device page acts on, the group head, the group member), the mode (hand-built or
// detected), whether it changed since it was last saved, what it has to do with the current
// file, the branch waiting to be pasted and the node whose alias a page edits. Qt-free: the tree
// view shows it and forwards the user's actions to it; the main view, the frame and the pages
// reach it through the page context. Whoever watches it hears of every change made through its
// operations (selection, mode, modified flag, the topology itself).
#include "topology/core/groupnode.h"
#include "topology/core/node.h"
#include "topology/core/tpgdocument.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orv {

class CTopologyDoc {
public:
    CTopologyDoc() = default;
    CTopologyDoc(const CTopologyDoc&) = delete;
    CTopologyDoc& operator=(const CTopologyDoc&) = delete;

    std::unique_ptr<CTuningNode> m_pRootTNode;
    CTuningNode* m_pThisPictureNode = nullptr; // the selected node
    CGroupNode* m_pSelectedGNode = nullptr;    // the selected group member
    CGroupNode* m_pSelectedGroup = nullptr;    // the selected group head
    // What the selection is: 0 a device node, 1 the group root, 2 a group head, 3 a member.
    uint8_t m_bSelectedNodeType = 0;
    uint8_t m_bManualTopology = 0;
    int m_bTopologyModified = 0;
    // The branch taken by Copy Device, null when none.
    CTuningNode* m_pCopiedNode = nullptr;
    // The node whose alias a broadcast-chain page is editing.
    CTuningNode* m_pAliasNode = nullptr;
    // The node the page sheet shows (the one last acquired): the pages act on it, not on what
    // the tree has selected since. Null when there is no sheet.
    CTuningNode* m_pPageNode = nullptr;
    // What the topology shown has to do with the current file.
    TpgOrigin m_tpgOrigin = TpgOrigin::None;

    // Called after every change made through the operations below; the id forgets it.
    int Watch(std::function<void()> watcher);
    void Unwatch(int id);
    // Tells the watchers (for a change made to the fields directly).
    void Changed();

    // The selection: the node every device page acts on, the group head, the group member (and
    // its device as the selected node).
    void Select(CTuningNode* node);
    void SelectGroup(CGroupNode* head);
    void SelectMember(CGroupNode* member);
    void SetManual(bool manual);
    // An edit of the topology: it differs from what was saved.
    void SetModified();
    // The topology was written to the current file.
    void Saved();
    // Create New Device File or Detect Device replaces the topology with one made here, of the
    // mode given: it is no save of the current file, so the first Save asks for a name.
    void StartMade(bool manual);

    // Makes root the topology (the one before must be gone: Release) and selects it.
    void Install(std::unique_ptr<CTuningNode> root);
    // Forgets every pointer to node, which is about to be freed: selection, copy, alias, the
    // page sheet's node.
    void Forget(const CTuningNode* node);
    // Forgets every pointer to the group node g, which is about to be freed.
    void Forget(const CGroupNode* g);
    // Frees one node: its slot in the parent, or the root (its children go with it). Every
    // pointer to it is forgotten first.
    void FreeNode(CTuningNode* node);
    // Frees a branch: the children first, then node.
    void FreeBranch(CTuningNode* node);

    // Whether Remove Device removes node: a device of a hand-built topology, not the display of
    // a receiver (which goes only with its receiver).
    bool CanRemove(const CTuningNode* node) const;
    // Remove Device on node. The command marks the topology modified whatever it finds. The root
    // goes whole and nothing stays selected; any other device leaves an empty port behind and the
    // selection stays (unless it was inside the branch that went). freeBranch frees each branch
    // that goes (the tree view drops its items and group members first; FreeBranch when nothing
    // shows the topology).
    enum class Removed { Nothing, Root, Device };
    Removed RemoveDevice(CTuningNode* node, const std::function<void(CTuningNode*)>& freeBranch);
    // Drops every selection pointer (the nodes stay).
    void ClearSelection();

private:
    std::vector<std::pair<int, std::function<void()>>> m_watchers;
    int m_iNextWatcher = 1;
};

} // namespace orv
