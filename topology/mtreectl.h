#pragma once
// The device tree control: an item per node with its image and text, the node behind an item,
// the group items of a hand-built topology, the context menu (the commands on the selection,
// each offered as the command table's rule says), and the mouse and key rules (a click or an
// arrow key selects, a double-click connects in a detected topology, a right press selects the
// item under the pointer and opens the menu for it).
#include "link/texttable.h"
#include "topology/core/commandrule.h"
#include "topology/core/groupnode.h"
#include "topology/core/node.h"
#include "topology/core/topologydoc.h"

#include <QIcon>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

class QMenu;

namespace orv {

class ITreeHost;

inline constexpr int kTreeCtrlId = 1002;
// The context menu's items: the commands on the selection (kSelectionCommands), in that order.
inline constexpr int kMenuCommandCount = kSelectionCommandCount;
enum TreeMenuId : int {
    kMenuConnect = 0x1001,
    kMenuDisconnect,
    kMenuReboot,
    kMenuApplyAll,
    kMenuAddNew,
    kMenuRemove,
    kMenuCopy,
    kMenuParse,
    kMenuAlias,
    kMenuJoinGroup,
    kMenuQuitGroup,
};

// Context-menu texts, rows 1..11.
extern const KeyedText g_TreeMenuText[];

// The tree shows the document: the nodes and the group chains are the document's, and the tree
// makes and drops their items when the document tells it of a change; it writes no node and no
// group (only their item handles). It knows nothing of the view that holds it: it is given the
// document, the device icons it draws and the main view it calls.
class CMyTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    // deviceIcons: the pane's 32 device icons, read when the image list is made.
    CMyTreeCtrl(std::shared_ptr<CTopologyDoc> doc, const QIcon* deviceIcons,
                QWidget* parent = nullptr);
    ~CMyTreeCtrl() override;

    // The main view the tree calls (null: none, as in some tests).
    ITreeHost* Host() const { return m_pHost; }
    void SetHost(ITreeHost* host) { m_pHost = host; }
    // The item texts end with the node's address (Display Device Address); rewrites the texts
    // shown.
    bool ShowsAddress() const { return m_bShowAddress != 0; }
    void SetShowAddress(bool shown);

    // The node items as the document's nodes stand: an item whose node went goes, a node shown
    // without an item gets one in its place, and every item shows its node's text and image. Run
    // whenever the document tells of a change, before the group items.
    void ShowNodes();
    // The node of item in the branch of start; 1 with it in *out.
    int FindTNodeByItem(CTuningNode* start, QTreeWidgetItem* item, CTuningNode** out) const;
    QString FormatTNodeText(const CTuningNode* node) const;
    // The node as its item names it, and its address whether the items show addresses or not
    // (none for a display): what names the device elsewhere.
    QString DeviceName(const CTuningNode* node) const;
    // Rewrites the texts of a hand-built branch (after the address display changed).
    int RefreshTNodeText(CTuningNode* node);

    // The editing commands on a node of a hand-built topology (the selected one): Add New Device
    // on an empty port, Remove Device, Copy Device and Paste Device (the copied branch), and the
    // alias of a device or of a group head. The changes are the document's operations; these
    // show the dialogs and messages, and the items follow as the document tells. Add and Parse:
    // true when the node now holds the device.
    bool AddNewDevice(CTuningNode* node);
    void RemoveDevice(CTuningNode* node);
    void CopyDevice(CTuningNode* node);
    bool ParseDevice(CTuningNode* target);
    void EditTNodeAlias(CTuningNode* node);
    void EditGNodeAlias(const CGroupNode* head);
    // The image of a node's item in a hand-built topology.
    int TNodeImage(const CTuningNode* node) const;
    // The alias dialog, run on the exchange record; tests answer it here instead.
    void SetAliasDialogRunner(std::function<bool()> runner) { m_aliasRunner = std::move(runner); }
    // The device-type dialog, run modally on the kinds that fit node (null: the root kinds of a
    // new topology): the chosen kind (kKindDisplay for a display), nothing on Cancel.
    std::optional<int> ChooseDeviceKind(const CTuningNode* node);
    // The same dialog on the 50 groups: the chosen group row, nothing on Cancel.
    std::optional<int> ChooseGroup();
    // Tests answer the device-type dialog here instead: groups, or the kinds that fit node.
    using DeviceTypeRunner = std::function<std::optional<int>(bool groups, const CTuningNode*)>;
    void SetDeviceTypeRunner(DeviceTypeRunner runner) { m_deviceTypeRunner = std::move(runner); }

    // The Join Group and Quit Group commands on a device of a hand-built topology: the dialog
    // and the messages here, the change the document's.
    void JoinGroup(CTuningNode* node);
    void QuitGroup(CTuningNode* node);
    // Items of the group chains: g and the nodes after it (parent: the node whose item they go
    // under). 0 for an index byte from 100 to 253, or a missing parent item.
    int InsertGNodeItems(const CGroupNode* g, const CGroupNode* parent);
    void InsertAllGNodes();
    // The group items as the document's groups stand: an item whose node went goes, a node
    // without an item gets one, and every item shows its node's text and image. Run whenever the
    // document tells of a change.
    void ShowGroups();
    // Removes the items of one chain (or of the root's alone), keeping the nodes.
    void DeleteGNodeItem(const CGroupNode* g);
    void DeleteAllGNodeItems();
    int RefreshGNodeTexts(const CGroupNode* g, const CGroupNode* parent);
    void RefreshAllGNodeTexts();
    // What the item is among the group items, with its group node (head or member) in *out.
    GNodeKind FindGNodeByItem(QTreeWidgetItem* item, const CGroupNode** out) const;
    void CreateImageList();
    void InitImageList();
    // Makes the context menu once; each item then is enabled as its command is, now.
    void CreatePopupMenu();
    // overlay 1 selected, 2 context menu open: on the group node's item while a group item is
    // selected, else on the node's.
    void HighlightNode(int overlay, CTuningNode* node, const CGroupNode* gnode = nullptr);
    void CancelCopy();
    // Makes node the selection as a click on its item does, pages included: what the console
    // selects by itself (a new or opened topology's root, a device added or pasted) shows what
    // a click on it shows. It never talks to a device: a node whose click would (a device that
    // is not of a broadcast chain, in a hand-built topology) is only selected.
    void SelectNode(CTuningNode* node);
    // Unfolds the top of a topology just shown: the devices of the root layer and the group
    // root, so what was made or opened is in sight, as a detection's tree is.
    void UnfoldTop();

    static QTreeWidgetItem* ItemOf(const CTuningNode* node) {
        return node ? reinterpret_cast<QTreeWidgetItem*>(node->m_hItem) : nullptr;
    }
    static QTreeWidgetItem* ItemOf(const CGroupNode* g) {
        return g ? reinterpret_cast<QTreeWidgetItem*>(g->m_hItem) : nullptr;
    }
    QMenu* PopupMenu() const { return m_pPopupMenu; }
    // Image index of an item (for checks): the index it was given.
    static int ImageIndexOf(const QTreeWidgetItem* item);
    // Shows the menu and returns the chosen command id (0: none). Tests replace it.
    void SetMenuRunner(std::function<int(QMenu*, const QPoint&)> runner) {
        m_menuRunner = std::move(runner);
    }

    // The document the tree shows.
    CTopologyDoc& Doc() const { return *m_pDoc; }

    int m_iGroupImage = 38;
    // Index in the image list of device icon 0; device icon k is image base + 2k.
    int m_iUserIconImageBase = 40;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnLButtonUp(const QPoint& pos);
    void OnRButtonDown(const QPoint& pos);
    // Makes the item the selection, as a left click does (a hand-built node shows its pages);
    // the one place that reacts to a selection. byConsole: the console chose it, and nothing
    // may go to a device for it.
    void SelectItem(QTreeWidgetItem* item, bool byConsole = false);
    void DispatchMenuCommand(int id);
    // A hand-built node's item text without its address: its slot, kind and alias.
    QString ManualNodeText(const CTuningNode* node) const;
    // " (00.02)" with the node's layer bytes; empty for a display.
    static QString AddressSuffix(const CTuningNode* node);
    QIcon ImageFor(int index) const;
    void SetItemImage(QTreeWidgetItem* item, int image);
    QTreeWidgetItem* NewItem(const CTuningNode* node, int image, const QString& text);
    // Gives node's item the text and image of node, as they stand.
    void RefreshItem(const CTuningNode* node);
    // ShowNodes on node's branch: node's item goes at index among its parent's item's children,
    // or at *top among the top items (*top counts the node items there so far). True when it
    // made the item of a node that hangs on a node of the root layer.
    bool ShowBranch(const CTuningNode* node, int index, int* top);
    QTreeWidgetItem* NewGroupItem(const CGroupNode* g);
    QString GroupText(const CGroupNode* g) const;
    // The copied branch's item shows greyed and slanted while it waits to be pasted.
    void SetCutLook(CTuningNode* node, bool cut);
    // Runs the alias dialog with entry 0 of the device icons replaced by firstIcon; true on OK,
    // *iconsChanged when a user icon was replaced.
    bool RunAliasDialog(const QIcon& firstIcon, bool* iconsChanged);
    // Deletes an item and its children, forgetting the highlights on them; the group nodes whose
    // items went with it lose their handles.
    void DropItem(QTreeWidgetItem* item);
    // Drops the node items (or the group items) that no node of named names.
    void DropUnnamedItems(bool groupItems, const std::unordered_set<TreeItemHandle>& named);
    // The group node the selection of the current type stands for (head or member), or null.
    const CGroupNode* SelectedGNode() const;

    std::shared_ptr<CTopologyDoc> m_pDoc;
    int m_iWatch = 0;
    // The mode the node items were made in: the other mode's items are made anew.
    bool m_bItemsManual = false;
    // The document's topology revision the items show: none yet.
    std::optional<unsigned long long> m_iShownRevision;
    const QIcon* m_pDeviceIcons;
    ITreeHost* m_pHost = nullptr;
    int m_bShowAddress = 0;
    QMenu* m_pPopupMenu = nullptr;
    std::vector<QIcon> m_images;
    QTreeWidgetItem* m_pHighlighted[2] = {nullptr, nullptr};
    std::function<int(QMenu*, const QPoint&)> m_menuRunner;
    std::function<bool()> m_aliasRunner;
    DeviceTypeRunner m_deviceTypeRunner;
};

} // namespace orv
