#include "topology/leftview.h"

#include "link/common.h"
#include "platform/trace.h"
#include "topology/core/handbuilt.h"
#include "topology/devicepic.h"
#include "topology/devicetype.h"
#include "topology/treehost.h"
#include "widgets/dpiscale.h"
#include "widgets/pictures.h"

#include <QResizeEvent>

namespace orv {

CLeftView::CLeftView(ITreeHost* host, QWidget* parent) : QWidget(parent), m_pHost(host) {
    setObjectName("LeftView");
    for (int k = 0; k < 32; ++k)
        m_hDeviceIcon[k] = DeviceIcon(k);
    for (int i = 0; i < 8; ++i)
        m_hTypeIcon[i] = TypeIcon(i);
    m_iDpiScale = DpiScaleFor(logicalDpiX());
    m_tree = new CMyTreeCtrl(this);
    m_tree->setGeometry(rect());
    PublishTreeDeviceIcons(m_hDeviceIcon);
    m_tree->InitImageList();
    m_tree->CreatePopupMenu();
}

CLeftView::~CLeftView() {
    // The groups go while their devices exist; the nodes before the tree's items, which the
    // tree deletes itself.
    m_tree->DeleteAllGNodes();
    // Whoever shares the document finds it empty (and is not told: the window is going).
    m_pDoc->ClearUntold();
    if (TreeDeviceIcons() == m_hDeviceIcon)
        PublishTreeDeviceIcons(nullptr);
}

int CLeftView::DpiScaleFor(int dpi) {
    return orv::DpiScaleFor(dpi);
}

CLeftView* CLeftView::ClearTopology() {
    // The sheet belongs to a node of this topology: it goes before the nodes do.
    if (m_pHost && (m_pDoc->Root() || m_tree->m_pGroupRoot))
        m_pHost->DestroyPropPage();
    if (CTuningNode* root = m_pDoc->Root()) {
        m_tree->DeleteTNode(root); // the document frees the nodes
        m_tree->viewport()->update();
    }
    if (m_tree->m_pGroupRoot) {
        m_tree->DeleteAllGNodes();
        m_tree->viewport()->update();
    }
    m_tree->CancelCopy();
    m_pDoc->Clear();
    return this;
}

bool CLeftView::RunDeviceTypeDialog(const CTuningNode* node) {
    if (m_deviceTypeRunner)
        return m_deviceTypeRunner(this);
    CDeviceType dlg(m_bGroupMode == 1 ? m_tree : nullptr, node, window());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    m_bSelectedKind = dlg.Choice();
    return true;
}

int CLeftView::CreateNewTopology() {
    m_bGroupMode = 0;
    const bool chosen = RunDeviceTypeDialog(nullptr); // the root kinds
    if (!chosen)
        return 0;
    if (m_pHost)
        m_pHost->DestroyPropPage();
    ClearTopology();
    // What is shown from here on is no longer the current file's.
    m_pDoc->StartMade(true);
    RebuildPopupMenu();
    const int kind = m_bSelectedKind;
    if (!IsTxKind(kind)) {
        ShowMessage(LocalText(g_GeneralErr, 18), MsgIcon::Stop);
        return 0;
    }
    ORV_TRACE("CreateNewTopology: kind %d\r\n", kind);
    InstallTopology(BuildNewTopology(static_cast<uint8_t>(kind)));
    m_pDoc->SetModified();
    return 1;
}

void CLeftView::RebuildPopupMenu() {
    m_tree->m_bMenuRebuild = 1;
    m_tree->CreatePopupMenu();
}

void CLeftView::InstallTopology(std::unique_ptr<CTuningNode> root) {
    PutTopology(std::move(root));
    m_tree->SelectNode(m_pDoc->Root());
}

void CLeftView::PutTopology(std::unique_ptr<CTuningNode> root) {
    ClearTopology();
    if (!root)
        return;
    CTuningNode* top = root.get();
    m_pDoc->Install(std::move(root));
    m_tree->InsertTNode(top);
}

void CLeftView::EditAlias(CTuningNode* node) {
    m_pDoc->SetAliasNode(node);
    m_tree->EditTNodeAlias(node);
}

void CLeftView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_tree->resize(event->size());
}

} // namespace orv
