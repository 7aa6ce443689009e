#pragma once
// The left pane: owns the topology (the root and through it every node), the selected node that
// every device page acts on, the mode (hand-built or detected) and the device and type icons.
// Its whole area is the device tree control.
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

    // Empties the topology: items, service blocks and nodes; every selection pointer is null.
    CLeftView* ClearTopology();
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
    void* m_pSelectedGNode = nullptr; // group member: groups arrive later
    int m_bTopologyModified = 0;
    int m_iUserIconImageBase = 40;
    QIcon m_hTypeIcon[8];
    void* m_pSelectedGroup = nullptr; // group head: groups arrive later
    int m_iDpiScale = 1000;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ITreeHost* m_pHost;
};

// Set when the view is made; null before and after.
extern CLeftView* g_pLeftView;

} // namespace orv
