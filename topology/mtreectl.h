#pragma once
// The device tree control: an item per node with its image and text, the node behind an item,
// branch deletion, the context menu with its availability table, and the mouse rules (a click
// selects, a double-click connects in a detected topology, a right press opens the menu for the
// current selection without changing it).
#include "link/texttable.h"
#include "topology/core/node.h"

#include <QTreeWidget>

#include <functional>
#include <string>

class QMenu;

namespace orv {

class CLeftView;

inline constexpr int kTreeCtrlId = 1002;
inline constexpr int kMenuCommandCount = 11;
inline constexpr int kMenuTypeCount = 5;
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
inline constexpr uint8_t kMenuTypeDetected = 4;

// Context-menu texts, rows 1..11.
extern const KeyedText g_TreeMenuText[];
extern const uint8_t kInitialMenuItemEnabled[kMenuTypeCount][kMenuCommandCount];

class CMyTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CMyTreeCtrl(CLeftView* view);
    ~CMyTreeCtrl() override;

    int InsertTNode(CTuningNode* node);
    int FindTNodeByItem(CTuningNode* start, QTreeWidgetItem* item, CTuningNode** out);
    // Frees one node (its slot in the parent, or the view's root).
    int Delete(CTuningNode* node);
    // Deletes a branch: items, service blocks and nodes.
    int DeleteTNode(CTuningNode* node);
    QString FormatTNodeText(const CTuningNode* node) const;
    void CreateImageList();
    void InitImageList();
    void CreatePopupMenu();
    void UpdateMenuType();
    // overlay 1 selected, 2 context menu open.
    void HighlightNode(int overlay, CTuningNode* node);
    void CancelCopy();

    static QTreeWidgetItem* ItemOf(const CTuningNode* node) {
        return node ? reinterpret_cast<QTreeWidgetItem*>(node->m_hItem) : nullptr;
    }
    QMenu* PopupMenu() const { return m_pPopupMenu; }
    // Image index of an item (for checks): the index it was given.
    static int ImageIndexOf(const QTreeWidgetItem* item);
    // Shows the menu and returns the chosen command id (0: none). Tests replace it.
    void SetMenuRunner(std::function<int(QMenu*, const QPoint&)> runner) {
        m_menuRunner = std::move(runner);
    }

    uint8_t m_bSelectedNodeType = 0;
    uint8_t m_bCurrentMenuType = 255;
    uint8_t m_bMenuItemEnabled[kMenuTypeCount][kMenuCommandCount];
    int m_bMenuRebuild = 1;
    int m_bShowAddress = 0;
    CTuningNode* m_pCopiedNode = nullptr;
    int m_iGroupImage = 38;

signals:
    // The selection of the view changed (the frame refreshes its commands).
    void SelectionChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void OnLButtonUp(const QPoint& pos);
    void OnRButtonDown(const QPoint& pos);
    void DispatchMenuCommand(int id, CTuningNode* node);
    QIcon ImageFor(int index) const;
    QTreeWidgetItem* NewItem(CTuningNode* node, int image, const QString& text);

    CLeftView* m_pView;
    QMenu* m_pPopupMenu = nullptr;
    std::vector<QIcon> m_images;
    QTreeWidgetItem* m_pHighlighted[2] = {nullptr, nullptr};
    std::function<int(QMenu*, const QPoint&)> m_menuRunner;
};

} // namespace orv
