#pragma once
// The left pane: owns the topology (the root and through it every node; the groups through its
// tree control), the selected node that every device page acts on, the mode (hand-built or
// detected) and the device and type icons. Its whole area is the device tree control.
#include "topology/core/node.h"
#include "topology/mtreectl.h"

#include <QIcon>
#include <QWidget>

#include <memory>

namespace orv {

class ITreeHost;

class CLeftView : public QWidget {
    Q_OBJECT
public:
    // host: the main view the tree calls (may be set later with SetHost).
    explicit CLeftView(ITreeHost* host = nullptr, QWidget* parent = nullptr);
    ~CLeftView() override;

    // Empties the topology: items, service blocks, nodes and groups; every selection pointer is
    // null.
    CLeftView* ClearTopology();
    // Create New Device File: the user picks the root's kind, and a hand-built topology of that
    // transmitter with its empty ports replaces the one shown. 1 when one was built.
    int CreateNewTopology();
    // Runs the device-type dialog modally on m_bGroupMode and m_pThisPictureNode; true on OK,
    // with the choice in m_bSelectedKind.
    bool RunDeviceTypeDialog();
    void RebuildPopupMenu();
    int ScaleByDpi(int value) const { return value * m_iDpiScale / 1000; }
    static int DpiScaleFor(int logicalDpiX);

    // Makes root the topology (replacing none: clear first), inserts its items and selects it.
    void InstallTopology(std::unique_ptr<CTuningNode> root);

    ITreeHost* Host() const { return m_pHost; }
    void SetHost(ITreeHost* host) { m_pHost = host; }
    CMyTreeCtrl* Tree() const { return m_tree; }

    std::unique_ptr<CTuningNode> m_pRootTNode;
    CMyTreeCtrl* m_tree = nullptr;
    QIcon m_hDeviceIcon[32];
    uint8_t m_bManualTopology = 0;
    CTuningNode* m_pThisPictureNode = nullptr;
    CGroupNode* m_pSelectedGNode = nullptr; // the selected group member
    int m_bTopologyModified = 0;
    int m_iUserIconImageBase = 40;
    QIcon m_hTypeIcon[8];
    // The device-type dialog's exchange: 1 while it lists groups; what it returned (a kind,
    // kKindDisplay, or a group row).
    int m_bGroupMode = 0;
    int m_bSelectedKind = 0;
    CGroupNode* m_pSelectedGroup = nullptr; // the selected group head
    int m_iDpiScale = 1000;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ITreeHost* m_pHost;
};

// Set when the view is made; null before and after.
extern CLeftView* g_pLeftView;

} // namespace orv
