#include "topology/leftview.h"

#include "link/common.h"
#include "platform/trace.h"
#include "session/commands.h"
#include "settings/core/settingsrecord.h"
#include "topology/core/handbuilt.h"
#include "topology/devicepic.h"
#include "topology/treehost.h"
#include "widgets/dpiscale.h"
#include "widgets/pictures.h"

#include <QResizeEvent>

namespace orv {

CLeftView::CLeftView(ITreeHost* host, QWidget* parent) : QWidget(parent), m_pHost(host) {
    setObjectName("LeftView");
    for (int k = 0; k < 32; ++k)
        m_hDeviceIcon[k] = DeviceIcon(k);
    m_iDpiScale = DpiScaleFor(logicalDpiX());
    m_tree = new CMyTreeCtrl(m_pDoc, m_hDeviceIcon, this);
    m_tree->SetHost(host);
    m_tree->setGeometry(rect());
    // The keyboard focus given to the pane goes to the tree.
    setFocusProxy(m_tree);
    m_tree->SetShowAddress((g_Setting.FrameLeft & kShowDeviceAddressBit) != 0);
    PublishTreeDeviceIcons(m_hDeviceIcon);
    m_tree->InitImageList();
    m_tree->CreatePopupMenu();
    RegisterCommands();
}

CLeftView::~CLeftView() {
    Commands().RemoveOwnedBy(this);
    // Whoever shares the document finds it empty, groups and nodes (and is not told: the window
    // is going); the tree deletes its items itself.
    m_pDoc->ClearUntold();
    if (TreeDeviceIcons() == m_hDeviceIcon)
        PublishTreeDeviceIcons(nullptr);
}

int CLeftView::DpiScaleFor(int dpi) {
    return orv::DpiScaleFor(dpi);
}

CLeftView* CLeftView::ClearTopology() {
    // The sheet belongs to a node of this topology: it goes before the nodes do.
    if (m_pHost && (m_pDoc->Root() || m_pDoc->Groups().GroupRoot()))
        m_pHost->DestroyPropPage();
    m_tree->CancelCopy();
    // The nodes and the groups go; the tree drops their items as it is told.
    m_pDoc->Clear();
    return this;
}

int CLeftView::CreateNewTopology() {
    const std::optional<int> chosen = ChooseDeviceKind(nullptr); // the root kinds
    if (!chosen)
        return 0;
    if (m_pHost)
        m_pHost->DestroyPropPage();
    ClearTopology();
    // What is shown from here on is no longer the current file's.
    m_pDoc->StartMade(true);
    const int kind = *chosen;
    if (!IsTxKind(kind)) {
        ShowMessage(LocalText(g_GeneralErr, 18), MsgIcon::Stop);
        return 0;
    }
    ORV_TRACE("CreateNewTopology: kind %d\r\n", kind);
    InstallTopology(BuildNewTopology(static_cast<uint8_t>(kind)));
    m_pDoc->SetModified();
    return 1;
}

void CLeftView::InstallTopology(std::unique_ptr<CTuningNode> root) {
    PutTopology(std::move(root));
    m_tree->UnfoldTop();
    m_tree->SelectNode(m_pDoc->Root());
}

void CLeftView::PutTopology(std::unique_ptr<CTuningNode> root) {
    ClearTopology();
    if (root)
        m_pDoc->Install(std::move(root)); // the tree makes the items as it is told
}

void CLeftView::EditAlias(CTuningNode* node) {
    m_pDoc->SetAliasNode(node);
    m_tree->EditTNodeAlias(node);
}

std::string CLeftView::DeviceName(const CTuningNode* node) const {
    return node ? m_tree->DeviceName(node).toStdString() : std::string();
}

void CLeftView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_tree->resize(event->size());
}

} // namespace orv
