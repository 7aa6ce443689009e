#include "topology/leftview.h"

#include "link/common.h"
#include "platform/trace.h"
#include "topology/core/handbuilt.h"
#include "topology/devicetype.h"
#include "topology/treehost.h"
#include "widgets/dpiscale.h"
#include "widgets/pictures.h"

#include <QResizeEvent>

namespace orv {

CLeftView* g_pLeftView = nullptr;

CLeftView::CLeftView(ITreeHost* host, QWidget* parent) : QWidget(parent), m_pHost(host) {
    setObjectName("LeftView");
    for (int k = 0; k < 32; ++k)
        m_hDeviceIcon[k] = DeviceIcon(k);
    for (int i = 0; i < 8; ++i)
        m_hTypeIcon[i] = TypeIcon(i);
    m_iDpiScale = DpiScaleFor(logicalDpiX());
    m_tree = new CMyTreeCtrl(this);
    m_tree->setGeometry(rect());
    g_pLeftView = this;
    m_tree->InitImageList();
    m_tree->CreatePopupMenu();
}

CLeftView::~CLeftView() {
    // The groups go while their devices exist; the nodes before the tree's items, which the
    // tree deletes itself.
    m_tree->DeleteAllGNodes();
    m_pThisPictureNode = nullptr;
    m_pRootTNode.reset();
    if (g_pLeftView == this)
        g_pLeftView = nullptr;
}

int CLeftView::DpiScaleFor(int dpi) {
    return orv::DpiScaleFor(dpi);
}

CLeftView* CLeftView::ClearTopology() {
    // The sheet belongs to a node of this topology: it goes before the nodes do.
    if (m_pHost && (m_pRootTNode || m_tree->m_pGroupRoot))
        m_pHost->DestroyPropPage();
    if (m_pRootTNode) {
        m_tree->DeleteTNode(m_pRootTNode.get());
        m_tree->viewport()->update();
        m_pRootTNode.reset();
        m_pThisPictureNode = nullptr;
    }
    if (m_tree->m_pGroupRoot) {
        m_tree->DeleteAllGNodes();
        m_tree->viewport()->update();
    }
    m_pSelectedGNode = nullptr;
    m_pSelectedGroup = nullptr;
    m_pAliasNode = nullptr;
    m_tree->CancelCopy();
    return this;
}

bool CLeftView::RunDeviceTypeDialog() {
    if (m_deviceTypeRunner)
        return m_deviceTypeRunner(this);
    CDeviceType dlg(this, window());
    return dlg.exec() == QDialog::Accepted;
}

int CLeftView::CreateNewTopology() {
    CTuningNode* kept = m_pThisPictureNode;
    m_pThisPictureNode = nullptr; // the dialog offers the root kinds
    m_bGroupMode = 0;
    const bool chosen = RunDeviceTypeDialog();
    m_pThisPictureNode = kept;
    if (!chosen)
        return 0;
    if (m_pHost)
        m_pHost->DestroyPropPage();
    ClearTopology();
    // What is shown from here on is no longer the current file's.
    m_tpgOrigin = TpgOrigin::Made;
    m_bManualTopology = 1;
    RebuildPopupMenu();
    m_pThisPictureNode = nullptr;
    const int kind = m_bSelectedKind;
    if (!IsRootKind(kind)) {
        ShowMessage(LocalText(g_GeneralErr, 18), MsgIcon::Stop);
        return 0;
    }
    ORV_TRACE("CreateNewTopology: kind %d\r\n", kind);
    InstallTopology(BuildNewTopology(static_cast<uint8_t>(kind)));
    m_bTopologyModified = 1;
    return 1;
}

void CLeftView::RebuildPopupMenu() {
    m_tree->m_bMenuRebuild = 1;
    m_tree->CreatePopupMenu();
}

void CLeftView::InstallTopology(std::unique_ptr<CTuningNode> root) {
    ClearTopology();
    m_pRootTNode = std::move(root);
    if (!m_pRootTNode)
        return;
    m_tree->InsertTNode(m_pRootTNode.get());
    m_pThisPictureNode = m_pRootTNode.get();
    m_tree->m_bSelectedNodeType = 0;
    if (QTreeWidgetItem* item = CMyTreeCtrl::ItemOf(m_pRootTNode.get()))
        m_tree->setCurrentItem(item);
    m_tree->HighlightNode(1, m_pThisPictureNode);
    emit m_tree->SelectionChanged();
}

void CLeftView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_tree->resize(event->size());
}

} // namespace orv
