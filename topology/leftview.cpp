#include "topology/leftview.h"

#include "topology/treeicons.h"
#include "widgets/dpiscale.h"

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
    // The nodes go before the tree's items, which the tree deletes itself.
    m_pThisPictureNode = nullptr;
    m_pRootTNode.reset();
    if (g_pLeftView == this)
        g_pLeftView = nullptr;
}

int CLeftView::DpiScaleFor(int dpi) {
    return orv::DpiScaleFor(dpi);
}

CLeftView* CLeftView::ClearTopology() {
    if (m_pRootTNode) {
        m_tree->DeleteTNode(m_pRootTNode.get());
        m_tree->viewport()->update();
        m_pRootTNode.reset();
        m_pThisPictureNode = nullptr;
    }
    m_pSelectedGNode = nullptr;
    m_pSelectedGroup = nullptr;
    return this;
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
