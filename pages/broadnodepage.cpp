// The port-control page: its controls, its first showing and its refresh from the node.
#include "pages/broadnodepage.h"

#include "link/common.h"
#include "link/resultcodes.h"
#include "link/tuningcontrol.h"
#include "pages/broadnodeicons.h"
#include "pages/broadnodestyle.h"
#include "pages/portalias.h"
#include "platform/trace.h"
#include "session/devicecall.h"
#include "session/devicesession.h"
#include "session/pagecontext.h"
#include "session/pagetext.h"
#include "session/productkind.h"
#include "settings/core/aliasfile.h"
#include "settings/core/settingsrecord.h"
#include "topology/core/topologydoc.h"
#include "widgets/busygate.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"
#include "widgets/controltable.h"
#include "widgets/elidedlabel.h"
#include "widgets/pictures.h"
#include "widgets/tooltipstyle.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>
#include <cstring>

namespace orv {

namespace {

constexpr int kPageWidth = 600;
constexpr int kPageHeight = 420;
// The group box's place in the table; its inside (below its title, within its frame) gets the
// table's height, the box grows by what its title and frame take.
constexpr int kBoxTop = 48;
constexpr int kBoxHeight = 330;
constexpr int kBelowBox = kPageHeight - kBoxTop - kBoxHeight; // the temporary row's room

// The template's controls: id, kind, place at 96 dpi, caption (a text row, or the template's).
constexpr ControlRow kTemplate[] = {
    {IDC_BN_TYPE_ICON, CtlKind::Icon, 12, 8, 32, 32},
    {IDC_BN_KIND, CtlKind::Label, 52, 8, 150, 16, 0, "-"},
    {IDC_BN_ALIAS, CtlKind::Label, 52, 26, 200, 16, 0, "-"},
    {IDC_BN_GROUP, CtlKind::Label, 260, 8, 140, 16, 0, "Group:"},
    {IDC_BN_AUTO_APPLY, CtlKind::Check, 410, 12, 94, 20, 0, "Auto Apply"},
    {IDC_BN_APPLY, CtlKind::Button, 508, 8, 84, 30, 0, "Apply"},
    {IDC_BN_GROUP_BOX, CtlKind::Group, 8, kBoxTop, 584, kBoxHeight, 0, "Tx Port Control"},
    // In the temporary row's place, which a detected node does not have.
    {IDC_BN_APPLY_REASON, CtlKind::Label, 8, kBoxTop + kBoxHeight + 8, 584, 18},
};
// The row of g_BroadNodeText that says what a detected device's switches and Apply do.
constexpr int kApplyReasonRow = 29;

} // namespace

using namespace broadnode;

int TxStateIconId(int f, int i) {
    static const int kBase[kFunctionCount] = {IDC_BN_TX_ICON_V, IDC_BN_TX_ICON_A, IDC_BN_TX_ICON_R,
                                              IDC_BN_TX_ICON_B};
    return kBase[f] + i;
}

int LocalStateIconId(int f, int i) {
    static const int kBase[kFunctionCount] = {IDC_BN_LOCAL_ICON_V, IDC_BN_LOCAL_ICON_A,
                                              IDC_BN_LOCAL_ICON_R, IDC_BN_LOCAL_ICON_B};
    return kBase[f] + i;
}

int CBroadNodePage::ShownIconId(const QWidget* control) {
    const QVariant v = control ? control->property(kIconIdProperty) : QVariant();
    return v.isValid() ? v.toInt() : 0;
}

CBroadNodePage::CBroadNodePage(QWidget* parent, IPageContext* context)
    : QWidget(parent), m_pContext(context) {
    setObjectName("BroadNodePage");
    CreateTemplateControls();
}

CBroadNodePage::~CBroadNodePage() = default; // the double-click time goes back with m_DoubleClick

void CBroadNodePage::CreateTemplateControls() {
    // Made before the DPI scale is known; OnInitDialog places them.
    ControlHooks hooks;
    // The node's alias is the user's: a long one keeps its start, whole in the tooltip.
    hooks.make = [](QWidget* page, const ControlRow& r, const QString& text) -> QWidget* {
        if (r.id != IDC_BN_ALIAS)
            return nullptr;
        auto* alias = new CElidedLabel(page);
        alias->SetFullText(text);
        return alias;
    };
    hooks.tweak = [this](QWidget* w, const ControlRow& r) {
        if (r.id == IDC_BN_AUTO_APPLY)
            connect(static_cast<QCheckBox*>(w), &QCheckBox::clicked, this,
                    [this] { OnAutoApply(); });
    };
    BuildControls(
        this, kTemplate, [](int v) { return v; }, hooks);
    // The group box stays behind the port controls made on it later.
    Control<QWidget>(this, IDC_BN_GROUP_BOX)->lower();
    auto* reason = Control<QLabel>(this, IDC_BN_APPLY_REASON);
    reason->setWordWrap(true);
    reason->setText(Local(kApplyReasonRow));
    reason->hide();
    FitGroupBox();
}

void CBroadNodePage::FitGroupBox() {
    // The port controls are laid out inside the frame, below the title: the box is as much
    // taller than the table's as its title band and frame take in this style and font, and the
    // page with it.
    auto* box = Control<QGroupBox>(this, IDC_BN_GROUP_BOX);
    const int frame = box->height() - box->contentsRect().height();
    box->resize(box->width(), ScaleByDpi(kBoxHeight) + frame);
    // The line under the box takes the lines its text needs in this font and language.
    auto* reason = Control<QLabel>(this, IDC_BN_APPLY_REASON);
    reason->setGeometry(reason->x(), box->geometry().bottom() + 1 + ScaleByDpi(8), reason->width(),
                        std::max(ScaleByDpi(18), reason->heightForWidth(reason->width())));
    setMinimumSize(
        ScaleByDpi(kPageWidth),
        std::max({ScaleByDpi(kPageHeight), box->geometry().bottom() + 1 + ScaleByDpi(kBelowBox),
                  reason->geometry().bottom() + 1 + ScaleByDpi(4)}));
}

PixRect CBroadNodePage::PortArea() {
    const auto* box = Control<QGroupBox>(this, IDC_BN_GROUP_BOX);
    const QRect inside = box->contentsRect().translated(box->pos());
    return {inside.x(), inside.y(), inside.width(), inside.height()};
}

bool CBroadNodePage::event(QEvent* e) {
    // The Enter key does nothing on this page.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true;
    }
    return QWidget::event(e);
}

CTuningNode* CBroadNodePage::Selected() const {
    return m_pContext ? m_pContext->PageNode() : nullptr;
}

bool CBroadNodePage::Manual() const {
    return m_pContext && m_pContext->ManualTopology();
}

KnownSwitches CBroadNodePage::OwnSwitches(const CTuningNode* node) const {
    return Manual() ? NodeSwitches(node, true) : m_Shown;
}

bool CBroadNodePage::Busy() const {
    return m_pContext && m_pContext->Busy();
}

void CBroadNodePage::OnInitDialog() {
    ORV_TRACE("<<<******>>> CBroadNodePage::OnInitDialog()\r\n");
    m_iDpiScale = m_pContext ? m_pContext->ScaleByDpi(1000) : 1000;
    PlaceControls(this, kTemplate, [this](int v) { return ScaleByDpi(v); });
    FitGroupBox();
    m_DoubleClick.Set(kPageDoubleClickMs);

    auto* groupBox = Control<QGroupBox>(this, IDC_BN_GROUP_BOX);
    m_GroupFont = groupBox->font();
    UsePaleYellowTooltips(this);
    // The template's words in the UI language, for a sheet that no node fills in (a group head).
    Control<QLabel>(this, IDC_BN_GROUP)->setText(QString::fromUtf8(GroupRootName()) + ":");
    groupBox->setTitle(Local(12));

    auto* autoApply = Control<QCheckBox>(this, IDC_BN_AUTO_APPLY);
    autoApply->setText(QString::fromUtf8(PageText(4)));
    autoApply->setToolTip(QString::fromUtf8(PageText(14)));
    autoApply->setToolTipDuration(kTooltipMs);
    CColorButton* apply = ReplaceButton(this, IDC_BN_APPLY, QString::fromUtf8(PageText(9)),
                                        m_GroupFont, kChainHotBkgnd);
    if (apply) {
        MarkBusyRefused(apply); // Apply talks to the nodes: shown disabled while a job runs
        apply->SetCursorHandle(ButtonCursor());
        apply->setToolTip(QString::fromUtf8(PageText(19)));
        apply->setToolTipDuration(kTooltipMs);
        connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    }

    if (Busy())
        return; // the page keeps its template state
    CTuningNode* node = Selected();
    EnableAll(node == nullptr); // RefreshUI enables it again
    m_bInitialized = 1;
    // A group head stands for no device: the page has no setting to show for it.
    const CTopologyDoc* doc = m_pContext ? m_pContext->Topology() : nullptr;
    const bool groupHead = doc && doc->SelectedKind() == kGNodeHead;
    if (groupHead || !node || !node->m_pService)
        return;
    // What the main view gives a page that already exists when a node is chosen: the node's
    // setting in a hand-built topology, the device's AV setting in a detected one.
    ReadNodeSetting(node, &m_TmpSetting);
    m_PrevSetting = m_TmpSetting;
    if (m_pContext && !m_pContext->ManualTopology() && !IsBootLoaderRunning(node->m_NodeDescX) &&
        !ReadDeviceSetting(node))
        return;
    RefreshUI(node, 1);
}

bool CBroadNodePage::ReadDeviceSetting(CTuningNode* node) {
    if (m_pContext->OpenLink() != 1)
        return false;
    uint8_t b[kBroadNodeSettingSize + kAvTrailerSize] = {};
    uint16_t received = 0;
    const int rc = DeviceCall([&] {
        return TcGetAVSetting(AddressForCall(node->m_bAddressPacket), b, sizeof b, &received);
    });
    if (rc != Err_None) {
        if (rc != Err_Basic_Mode)
            ShowMessage(LocalText(g_GeneralErr, 8), MsgIcon::Stop);
        return false;
    }
    ComposePS(1, b, &m_TmpSetting);
    // The power-on and schedule bytes and the counts stay the routing pages'.
    m_pContext->Session().UnpackTrailer(b + kBroadNodeSettingSize,
                                        CDeviceSession::TrailerCopies::NodeStatus);
    return true;
}

void CBroadNodePage::OnDeviceChanged(const CTuningNode* changed) {
    CTuningNode* node = Selected();
    // An empty port or a display selected in the tree leaves the page as it is.
    if (!node || node != changed || !node->m_pService ||
        IsNoDeviceType(node->m_NodeDescX.Prod_Type))
        return;
    ReadNodeSetting(node, &m_TmpSetting);
    m_PrevSetting = m_TmpSetting;
    RefreshUI(node, 1);
}

void CBroadNodePage::EnableAll(bool enable) {
    setEnabled(enable);
}

void CBroadNodePage::ComposePS(int direction, uint8_t* buffer, BROADNODE_SETTING* setting) {
    ORV_TRACE("ComposePS()\r\n");
    if (!buffer || !setting)
        return;
    if (direction == 1) {
        m_PrevSetting = DecodeBroadNodeSetting(buffer);
        *setting = m_PrevSetting;
    } else {
        m_PrevSetting = *setting;
        EncodeBroadNodeSetting(m_PrevSetting, buffer);
    }
}

void CBroadNodePage::SyncServicePS(int direction, CTuningNode* node, BROADNODE_SETTING* setting) {
    if (!setting)
        return;
    if (direction == 0)
        ReadNodeSetting(node, setting);
    else
        WriteNodeSetting(node, *setting, true);
}

void CBroadNodePage::UpdateApplyColors(const CTuningNode* node) {
    // A hand-built node's changed bit; a detected node's clicks that its device has not got,
    // which only Apply sends: it is live while there are any.
    const bool detected = !Manual() && node && node->m_pService;
    const bool waiting =
        detected
            ? !WaitingSwitchSends(*node, m_Shown, node->m_SetSwitches.value_or(KnownSwitches{}))
                   .empty()
            : NodeSettingChanged(node);
    m_crApplyText = waiting ? kApplyTextChanged : 0;
    if (auto* apply = qobject_cast<CColorButton*>(FindControl(this, IDC_BN_APPLY))) {
        apply->SetColors(m_crApplyText, kApplyBkgnd, 0, kChainHotBkgnd);
        if (detected)
            apply->setEnabled(waiting);
        apply->update();
    }
}

QIcon CBroadNodePage::GetPortIcon(bool tx, int port) const {
    CTuningNode* node = Selected();
    const CTuningNode* m = node ? NodeOnPort(*node, tx, port) : nullptr;
    uint8_t aliasIcon = 0;
    if (!m && port >= 0 && port < 16)
        aliasIcon = g_PortAlias[tx ? 16 + port : port].bIcon;
    const PortIconRef ref = PortIconFor(m, aliasIcon);
    // The node's own picture, as its tree item shows it.
    if (ref.typeIcon)
        return PictureIcon(NodePicture(ref.index, m && m->m_bParentPort == kExpansionSlot));
    return ShownDeviceIcon(ref.index);
}

std::string CBroadNodePage::GetPortTypeName(bool tx, int port) const {
    CTuningNode* node = Selected();
    return orv::GetPortTypeName(node ? NodeOnPort(*node, tx, port) : nullptr);
}

void CBroadNodePage::SetStateIcon(int id, int f, int state) {
    auto* label = qobject_cast<QLabel*>(FindControl(this, id));
    if (!label)
        return;
    const int iconId = StateIconId(f, state);
    const int px = ScaleByDpi(15);
    label->setPixmap(BroadNodeIcon(iconId).pixmap(px, px));
    SetIconId(label, iconId);
}

void CBroadNodePage::DeletePortControls(int count, bool tx) {
    for (int i = 0; i < count; ++i) {
        int ids[7];
        if (tx) {
            ids[0] = IDC_BN_TX_BUTTON + i;
            ids[1] = IDC_BN_TX_NAME + i;
            ids[2] = IDC_BN_TX_CAPTION + i;
            for (int f = 0; f < kFunctionCount; ++f)
                ids[3 + f] = TxStateIconId(f, i);
        } else {
            ids[0] = IDC_BN_LOCAL_BUTTON + i;
            ids[1] = IDC_BN_LOCAL_NAME + i;
            ids[2] = IDC_BN_LOCAL_CAPTION + i;
            for (int f = 0; f < kFunctionCount; ++f)
                ids[3 + f] = LocalStateIconId(f, i);
        }
        for (int id : ids)
            delete FindControl(this, id);
    }
}

void CBroadNodePage::CreatePortControls(bool tx, int count, bool enabled) {
    const PixRect gb = PortArea();
    // A node without Tx ports gets one disabled placeholder button.
    const int made = tx ? std::max(count, 1) : count;
    for (int i = 0; i < made; ++i) {
        const PortCellLayout cell =
            tx ? TxPortLayout(TxPaneOf(gb, m_iDpiScale), made, i, m_iDpiScale)
               : LocalPortLayout(LocalStripOf(gb, m_iDpiScale), count, i, m_iDpiScale);
        auto* button = new CColorButton(this);
        SetControlId(button, (tx ? IDC_BN_TX_BUTTON : IDC_BN_LOCAL_BUTTON) + i);
        button->setGeometry(cell.button.x, cell.button.y, cell.button.w, cell.button.h);
        button->SetCursorHandle(ButtonCursor());
        const bool live = tx ? count > 0 : enabled;
        button->setEnabled(live);
        if (live) {
            button->SetIcon(GetPortIcon(tx, i));
            button->SetColors(0, kApplyBkgnd, 0, kChainHotBkgnd);
            button->SetButtonColors(kPortBorder, kPortFace);
            const uint8_t index = static_cast<uint8_t>(tx ? i : (0x80 | i));
            connect(button, &QPushButton::clicked, this,
                    [this, tx, i] { tx ? SelectTxPort(i) : SelectLocalPort(i); });
            connect(button, &CColorButton::doubleClicked, this,
                    [this, index] { BnDbClickedButtonOut(index); });
        }
        button->show();

        auto* name = new QLabel(this);
        SetControlId(name, (tx ? IDC_BN_TX_NAME : IDC_BN_LOCAL_NAME) + i);
        name->setGeometry(cell.name.x, cell.name.y, cell.name.w, cell.name.h);
        name->setAlignment(Qt::AlignCenter);
        if (tx || enabled)
            name->setText(QString::fromStdString(GetPortTypeName(tx, i)));
        name->show();

        auto* caption = new QLabel(this);
        SetControlId(caption, (tx ? IDC_BN_TX_CAPTION : IDC_BN_LOCAL_CAPTION) + i);
        caption->setGeometry(cell.caption.x, cell.caption.y, cell.caption.w, cell.caption.h);
        caption->setAlignment(Qt::AlignCenter);
        caption->setText(tx ? QString("<%1>").arg(i + 1) : QString("Local-%1").arg(i + 1));
        caption->show();

        for (int f = 0; f < kFunctionCount; ++f) {
            auto* icon = new QLabel(this);
            SetControlId(icon, tx ? TxStateIconId(f, i) : LocalStateIconId(f, i));
            icon->setGeometry(cell.icons[f].x, cell.icons[f].y, cell.icons[f].w, cell.icons[f].h);
            icon->show();
        }
    }
}

void CBroadNodePage::CreateFunctionButtons() {
    if (m_bFunctionButtons)
        return;
    m_bFunctionButtons = true;
    const PixRect pane = TxPaneOf(PortArea(), m_iDpiScale);
    for (int f = 0; f < kFunctionCount; ++f) {
        const PixRect r = FunctionButtonRect(pane, f, m_iDpiScale);
        auto* b = new CColorButton(this);
        SetControlId(b, IDC_BN_FUNCTION + f);
        b->setGeometry(r.x, r.y, r.w, r.h);
        b->SetColors(0, kApplyBkgnd, 0, kChainHotBkgnd);
        b->SetButtonColors(kPortBorder, kPortFace);
        b->EnableButtonColors(0);
        b->SetCursorHandle(ButtonCursor());
        b->setToolTip(Local(1 + f));
        b->setToolTipDuration(kTooltipMs);
        connect(b, &QPushButton::clicked, this,
                [this, f] { m_bFuncOnTx ? SetTxStateOn(f) : SetLocalStateOn(f); });
        b->show();
    }
}

void CBroadNodePage::SetFunctionButtonIcon(int f, int iconId) {
    auto* b = qobject_cast<CColorButton*>(FindControl(this, IDC_BN_FUNCTION + f));
    if (!b)
        return;
    b->SetIcon(BroadNodeIcon(iconId));
    SetIconId(b, iconId);
}

void CBroadNodePage::SetFunctionIcons(const int states[kFunctionCount], bool anyPort) {
    for (int f = 0; f < kFunctionCount; ++f)
        SetFunctionButtonIcon(f, anyPort ? FunctionIconId(f, states[f]) : kNoPortIconId);
}

void CBroadNodePage::CreateTemporaryButtons() {
    if (!m_pContext || !m_pContext->ManualTopology() || m_bTempButtons)
        return;
    m_bTempButtons = true;
    const QRect g = Control<QGroupBox>(this, IDC_BN_GROUP_BOX)->geometry();
    const PixRect row = TempRowOf({g.x(), g.y(), g.width(), g.height()});
    for (int f = 0; f < kFunctionCount; ++f) {
        const PixRect ir = TempIconRect(row, f);
        auto* icon = new QLabel(this);
        SetControlId(icon, IDC_BN_TEMP_ICON + f);
        icon->setGeometry(ir.x, ir.y, ir.w, ir.h);
        icon->setPixmap(BroadNodeIcon(TempRowIconId(f)).pixmap(32, 32));
        SetIconId(icon, TempRowIconId(f));
        icon->show();
        for (int k = 0; k < 3; ++k) {
            const PixRect br = TempButtonRect(row, f, k);
            auto* b = new CColorButton(this);
            SetControlId(b, TempButtonId(f, k));
            b->setGeometry(br.x, br.y, br.w, br.h);
            b->setCheckable(true);
            // The button paints the pixmap a 32-pixel icon would get: the picture comes at 16.
            b->SetIcon(FixedSizeIcon(BroadNodeIcon(TempButtonIconId(k)), 16));
            SetIconId(b, TempButtonIconId(k));
            b->SetIconSize(16);
            b->SetColors(0, kApplyBkgnd, 0, kChainHotBkgnd);
            b->SetButtonColors(kPortBorder, kTempFace);
            b->EnableButtonColors(0);
            b->SetCursorHandle(ButtonCursor());
            b->setToolTip(Local(17 + 3 * f + k));
            b->setToolTipDuration(kTooltipMs);
            connect(b, &QPushButton::clicked, this, [this, f, k] { OnTemporaryButton(f, k); });
            MarkBusyRefused(b);
            b->show();
        }
    }
    setMinimumHeight(std::max(minimumHeight(), row.bottom() + 4));
}

void CBroadNodePage::InvalidateTemporaryGroup(int f) {
    for (int k = 0; k < 3; ++k) {
        if (auto* b = qobject_cast<CColorButton*>(FindControl(this, TempButtonId(f, k)))) {
            b->EnableButtonColors(m_iTempRadio[f][k] == 1 ? 1 : 0);
            b->setChecked(m_iTempRadio[f][k] == 1);
        }
    }
}

void CBroadNodePage::UpdatePortIconStates(const CTuningNode* node) {
    if (!node || !node->m_pService)
        return;
    const KnownSwitches own = OwnSwitches(node);
    ComputePortIconStates(own, EffectiveSwitches(own, node, Manual()), node->m_NodeDescX.Prod_Type,
                          SinkPortSlots(*node), m_iTxIconState, m_iLocalIconState);
    ShowMissingFunctionsOff(node->m_NodeDescX.wPortFeatures, m_iTxIconState, m_iLocalIconState);
}

void CBroadNodePage::OnDocumentChanged() {
    CTuningNode* node = Selected();
    // What stands for no device (an empty port, a display, a group head) leaves the page as it
    // is, as a new selection of it does.
    const CTopologyDoc* doc = m_pContext ? m_pContext->Topology() : nullptr;
    if (!node || !node->m_pService || IsNoDeviceType(node->m_NodeDescX.Prod_Type) ||
        (doc && doc->SelectedKind() == kGNodeHead))
        return;
    // Joined or left a group, renamed, given an icon: shown at once, the page's port selection
    // and states as they are.
    ShowNode(node);
    for (int i = 0; i < m_iTxPorts; ++i)
        ShowPortName(true, i);
    if (m_bLocalEnabled)
        for (int i = 0; i < m_iLocalPorts; ++i)
            ShowPortName(false, i);
}

void CBroadNodePage::ShowPortName(bool tx, int port) {
    const int button = (tx ? IDC_BN_TX_BUTTON : IDC_BN_LOCAL_BUTTON) + port;
    const int name = (tx ? IDC_BN_TX_NAME : IDC_BN_LOCAL_NAME) + port;
    if (auto* b = qobject_cast<CColorButton*>(FindControl(this, button)))
        b->SetIcon(GetPortIcon(tx, port));
    if (auto* l = qobject_cast<QLabel*>(FindControl(this, name)))
        l->setText(QString::fromStdString(GetPortTypeName(tx, port)));
}

void CBroadNodePage::ShowNode(const CTuningNode* n) {
    const uint8_t type = n->m_NodeDescX.Prod_Type;
    auto* typeIcon = Control<QLabel>(this, IDC_BN_TYPE_ICON);
    typeIcon->setPixmap(ProductTypeIcon(type).pixmap(ScaleByDpi(32), ScaleByDpi(32)));
    SetIconId(typeIcon, type);
    Control<QLabel>(this, IDC_BN_KIND)
        ->setText(IsDeviceKind(n->m_bKXRDeviceType)
                      ? QString::fromUtf8(KindName(n->m_bKXRDeviceType)).left(20)
                      : QString());
    const std::string alias = GetNodeAlias(n);
    Control<CElidedLabel>(this, IDC_BN_ALIAS)
        ->SetFullText(alias.empty() ? QString() : "[" + QString::fromStdString(alias) + "]");
    auto* group = Control<QLabel>(this, IDC_BN_GROUP);
    if (n->m_bGroupNo & kGroupMemberBit)
        group->setText(QString::fromStdString(
            FormatText(LocalText(g_BroadNodeText, 5), (n->m_bGroupNo & 0x7F) + 1)));
    else
        group->setText(Local(6));
    const bool editable = n->m_bKXRDeviceType != kKindNone;
    QWidget* apply = FindControl(this, IDC_BN_APPLY);
    apply->setEnabled(editable);
    group->setEnabled(editable);
    // A detected device keeps no setting in the topology: the line under the box says what its
    // switches and Apply do, and why Apply is greyed while no click waits for it.
    const bool detected = !Manual();
    const QString reason = Local(kApplyReasonRow);
    auto* reasonLine = Control<QLabel>(this, IDC_BN_APPLY_REASON);
    reasonLine->setText(reason);
    reasonLine->setVisible(detected);
    apply->setToolTip(detected ? reason : QString::fromUtf8(PageText(19)));
    UpdateApplyColors(n);
}

void CBroadNodePage::RefreshUI(CTuningNode* n, int /*flag*/) {
    if (!n || !n->m_pService)
        return;
    const NodeDescriptor& d = n->m_NodeDescX;
    const uint8_t type = d.Prod_Type;

    // A hand-built node's setting, or what a detected device accepted this run: a click that
    // did not go out is not kept.
    m_Shown = NodeSwitches(n, Manual());
    // The node: its type icon, kind, alias and group.
    ShowNode(n);

    m_bSelectedTxPort = 0;
    m_bSelectedLocalPort = 0;

    // Local ports.
    const LocalPortInfo local = LocalPorts(*n);
    DeletePortControls(kLocalPortMax, false);
    m_iLocalPorts = local.count;
    m_bLocalEnabled = local.enabled;
    CreatePortControls(false, local.count, local.enabled);
    if (auto* b = qobject_cast<CColorButton*>(FindControl(this, IDC_BN_LOCAL_BUTTON)))
        b->EnableButtonColors(1);
    UpdatePortIconStates(n);

    auto* groupBox = Control<QGroupBox>(this, IDC_BN_GROUP_BOX);
    groupBox->setTitle(Local(15));

    // Tx ports.
    const int t = SinkPortSlots(*n);
    DeletePortControls(kTxPortMax, true);
    m_iTxPorts = t;
    CreatePortControls(true, t, true);
    m_bFuncOnTx = t > 0 ? 1 : 0;
    if (auto* b = qobject_cast<CColorButton*>(FindControl(this, IDC_BN_TX_BUTTON)); b && t > 0)
        b->EnableButtonColors(1);

    // Function buttons: on the Tx port when there is one, else on the local port.
    CreateFunctionButtons();
    const bool anyPort = t > 0 || local.enabled;

    CreateTemporaryButtons();
    std::memset(m_iTempRadio, 0, sizeof m_iTempRadio);
    SyncServicePS(0, n, &m_TmpSetting);
    for (int f = 0; f < kFunctionCount; ++f) {
        const int k = TempButtonOf(m_TmpSetting, f);
        if (k >= 0)
            m_iTempRadio[f][k] = 1;
        InvalidateTemporaryGroup(f);
    }

    for (int i = 0; i < t; ++i) {
        for (int f = 0; f < kFunctionCount; ++f) {
            m_iTxState[f][i] = TxPortState(m_Shown, type, d.wPortFeatures, f, i);
            SetStateIcon(TxStateIconId(f, i), f, m_iTxIconState[f][i]);
        }
    }
    if (local.enabled) {
        const int nibble = std::min(LocalPortCount(d), kLocalPortMax);
        for (int i = 0; i < nibble; ++i)
            for (int f = 0; f < kFunctionCount; ++f) {
                m_iLocalState[f][i] = LocalPortState(m_Shown, d.wPortFeatures, f, i);
                SetStateIcon(LocalStateIconId(f, i), f, m_iLocalIconState[f][i]);
            }
    }
    // The function buttons draw the state of port 0 that their click changes.
    for (int f = 0; f < kFunctionCount; ++f) {
        m_iTxFunc[f] = t > 0 ? m_iTxState[f][0] : 0;
        m_iLocalFunc[f] = local.enabled ? m_iLocalState[f][0] : 0;
    }
    ShowFunctionButtons(*n);

    m_bAutoApply = g_Setting.LinkType == 1 ? 0 : (g_Setting.LanguageMode & 1);
    groupBox->setEnabled(anyPort);
    Control<QCheckBox>(this, IDC_BN_AUTO_APPLY)->setChecked(m_bAutoApply != 0);
    EnableAll(true);
    m_TmpSetting = m_PrevSetting;
}

} // namespace orv
