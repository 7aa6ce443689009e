/*
 * Builds a page of up/down tuning buttons and turns a click or a held button into one-step
 * commands to the selected node. The constructor makes the labels at unscaled places, OnInitDialog
 * places them for the screen and starts the repeat timer, and the first RefreshUI that gets a node
 * creates the buttons. Clicks and repeat ticks both end in SendTuneStep, which works on
 * m_TmpSetting, reloaded from the node before each step. m_bSending keeps two sends apart, and
 * m_bRepeatStopped silences the ticks until the next RefreshUI.
 */
#include "pages/broadnodevidpage.h"

#include "link/common.h"
#include "pages/broadnodeicons.h"
#include "pages/core/broadnoderules.h"
#include "platform/trace.h"
#include "session/pagecontext.h"
#include "session/productkind.h"
#include "topology/core/chainlink.h"
#include "topology/core/node.h"
#include "widgets/busygate.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"
#include "widgets/controltable.h"

#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

#include <cstring>

namespace orv {

namespace {

constexpr int kButtonPx = 36;
constexpr uint32_t kBkgnd = 0x00D6E7E7;
constexpr uint32_t kBorder = 0x00050FFF;
constexpr uint32_t kFace = 0x00FFFFFF;
constexpr const char* kIconIdProperty = "orvIconId";

// Template 464 at 96 dpi: the group box and the three row labels (rows of g_BroadVidText), and
// below the box the line that says why the whole page is greyed.
constexpr ControlRow kTemplate[5] = {
    {IDC_BV_GROUP_BOX, CtlKind::Group, 20, 16, 380, 330, 0, "Video Quality"},
    {IDC_BV_EQ_LABEL, CtlKind::Label, 30, 82, 40, 16, 1, "EQ"},
    {IDC_BV_GAIN_LABEL, CtlKind::Label, 30, 182, 40, 16, 2, "Gain"},
    {IDC_BV_SKEW_LABEL, CtlKind::Label, 30, 282, 40, 16, 3, "Skew"},
    {IDC_BV_REASON, CtlKind::Label, 20, 352, 380, 18, 4, ""},
};
constexpr const ControlRow& kGroupBox = kTemplate[0];
constexpr const ControlRow& kReason = kTemplate[4];

// Row 0 of the template is the group box, so function 0, 1 or 2 takes row 1, 2 or 3. Reordering
// kTemplate would break this and the two references above. The function is not range-checked.
int RowLabelId(int nFunc) {
    return kTemplate[1 + nFunc].id;
}

const QCursor* ButtonCursor() {
    static const QCursor cursor(Qt::PointingHandCursor);
    return &cursor;
}

} // namespace

// EQ and gain have one marker whatever the colour; only skew counts up by colour, so skew with
// colour 2 gives 2026.
int CBroadNodeVidPage::MarkerId(int nFunc, int bColor) {
    return nFunc == 0   ? IDC_BV_EQ_MARKER
           : nFunc == 1 ? IDC_BV_GAIN_MARKER
                        : IDC_BV_SKEW_MARKER + bColor;
}

CBroadNodeVidPage::CBroadNodeVidPage(QWidget* parent, IPageContext* context)
    : QWidget(parent), m_pContext(context) {
    setObjectName("BroadNodeVidPage");
    // Made before the DPI scale is known; OnInitDialog places them.
    ControlHooks hooks;
    hooks.text = [](const ControlRow& row) {
        // Text row 0 means the literal in the template. That holds for the group box, whose title
        // RefreshUI later replaces.
        return QString::fromUtf8(row.textRow ? LocalText(g_BroadVidText, row.textRow) : row.text);
    };
    const auto unscaled = [](int v) { return v; };
    BuildControls(this, kTemplate, unscaled, hooks);
    FindControl(this, IDC_BV_REASON)->hide();
    setMinimumSize(kGroupBox.x + kGroupBox.w + 20, kReason.y + kReason.h + 20);
}

CBroadNodeVidPage::~CBroadNodeVidPage() {
    // The timer is a child widget object and dies only after this destructor has run, so it is
    // stopped first and cannot tick into a half-destroyed page.
    if (m_pRepeatTimer)
        m_pRepeatTimer->stop();
}

CTuningNode* CBroadNodeVidPage::Selected() const {
    return m_pContext ? m_pContext->PageNode() : nullptr;
}

bool CBroadNodeVidPage::Busy() const {
    return m_pContext && m_pContext->Busy();
}

bool CBroadNodeVidPage::RepeatTimerRunning() const {
    return m_pRepeatTimer && m_pRepeatTimer->isActive();
}

void CBroadNodeVidPage::OnInitDialog() {
    // Scaling 1000 gives the DPI factor in thousandths, which keeps the arithmetic in integers:
    // with a factor of 1250, a width of 380 becomes 475. Without a context the layout stays at 96
    // dpi.
    const int scale = m_pContext ? m_pContext->ScaleByDpi(1000) : 1000;
    auto s = [scale](int v) { return v * scale / 1000; };
    PlaceControls(this, kTemplate, s);
    setMinimumSize(s(kGroupBox.x + kGroupBox.w + 20), s(kReason.y + kReason.h + 20));
    if (!m_bExternalTick) {
        m_pRepeatTimer = new QTimer(this);
        m_pRepeatTimer->setTimerType(Qt::PreciseTimer);
        connect(m_pRepeatTimer, &QTimer::timeout, this, [this] { OnTimer(); });
        m_pRepeatTimer->start(kTuneRepeatMs);
    }
    m_bRepeatStopped = 0;
    m_bInitialized = 1;
    // With no node selected this returns at once and the page has no buttons yet, although it
    // already counts as ready.
    RefreshUI(Selected());
}

void CBroadNodeVidPage::OnDeviceChanged(const CTuningNode* changed) {
    CTuningNode* node = Selected();
    // An empty port or a display selected in the tree leaves the page as it is.
    if (!node || node != changed || IsNoDeviceType(node->m_NodeDescX.Prod_Type))
        return;
    if (node->m_pService) {
        ReadNodeSetting(node, &m_TmpSetting);
        m_PrevSetting = m_TmpSetting;
    }
    RefreshUI(node);
}

void CBroadNodeVidPage::CreateButtons() {
    if (m_bButtonsCreated)
        return;
    // RefreshUI calls this each time, so the flag keeps a second set of buttons from being made.
    m_bButtonsCreated = true;
    const QRect box = FindControl(this, IDC_BV_GROUP_BOX)->geometry();
    // Columns in unscaled pixels, as the layout says: 40 in from the box's left edge, three
    // 36-pixel buttons and four equal gaps.
    const int start = box.x() + 40;
    // QRect::right() is one less than x plus width, hence the + 1. With the box at x 20 and 380
    // wide, start is 60 and the gap is (400 - 60 - 108) / 4 = 58, so the columns begin at 118, 212
    // and 306.
    const int gap = (box.right() + 1 - start - 3 * kButtonPx) / 4;
    for (const TuneButton& b : kTuneButtons) {
        const QRect label = FindControl(this, RowLabelId(b.nFunc))->geometry();
        // The up and down buttons meet near the middle of the label: a label at y 82, 16 high, has
        // its centre at 89, which puts the up button at 55, the down button at 91 and the marker
        // at 39.
        const int upTop = label.center().y() - 34;
        const int left = start + gap + b.bColor * (gap + kButtonPx);
        auto* button = new CColorButton(this);
        SetControlId(button, b.id);
        button->setGeometry(left, b.bUpDown > 0 ? upTop : upTop + 36, kButtonPx, kButtonPx);
        button->SetColors(0, kBkgnd, 0, kStdHotBkgnd);
        button->SetButtonColors(kBorder, kFace);
        button->EnableButtonColors(0);
        button->SetCursorHandle(ButtonCursor());
        const TuneButton cell = b;
        connect(button, &QPushButton::clicked, this,
                [this, cell] { SendTuneStep(cell.nFunc, cell.bColor, cell.bUpDown); });
        MarkBusyRefused(button); // a step talks to the node: shown disabled while a job runs
        button->show();
        // A marker belongs to a pair of buttons, so it is made once, with the upper one. RefreshUI
        // looks it up under the same condition.
        if (b.bUpDown > 0) {
            auto* marker = new QLabel(this);
            SetControlId(marker, MarkerId(b.nFunc, b.bColor));
            marker->setGeometry(left + (kButtonPx - 30) / 2, upTop - 16, 30, 12);
            marker->show();
        }
    }
}

void CBroadNodeVidPage::RefreshUI(CTuningNode* n) {
    if (!n)
        return;
    CreateButtons();
    // Reloads the working copy from the node, so a step left in it by SendTuneStep is dropped.
    SyncServicePS(0, n);
    ORV_TRACE("RefreshUI()\r\n");
    const TuneCaps caps = TuneCapsOf(n->m_NodeDescX);
    FindControl(this, IDC_BV_GROUP_BOX)->setEnabled(caps.any());
    // A page greyed as a whole says why.
    FindControl(this, IDC_BV_REASON)->setVisible(!caps.any());
    for (int f = 0; f < kTuneFuncs; ++f)
        FindControl(this, RowLabelId(f))->setEnabled(TuneRowUsable(caps, f));
    for (const TuneButton& b : kTuneButtons) {
        const bool usable = TuneRowUsable(caps, b.nFunc);
        auto* button = Control<CColorButton>(this, b.id);
        button->setEnabled(usable);
        const int icon = TuneArrowIcon(b.bUpDown > 0, usable);
        button->SetIcon(BroadNodeIcon(icon));
        button->setProperty(kIconIdProperty, icon);
        if (b.bUpDown > 0) {
            auto* marker = Control<QLabel>(this, MarkerId(b.nFunc, b.bColor));
            const int bitmap = TuneMarkerBitmap(b.nFunc, b.bColor, usable);
            marker->setPixmap(BroadNodeBitmap(bitmap));
            marker->setProperty(kIconIdProperty, bitmap);
            marker->setEnabled(usable);
        }
    }
    update();
    Control<QGroupBox>(this, IDC_BV_GROUP_BOX)
        ->setTitle(QString::fromUtf8(LocalText(g_BroadNodeText, 14)));
    // Lets OnTimer work again after a tick that ended without a send.
    m_bRepeatStopped = 0;
}

// Each early return gives 0 and sends nothing. A 1 means the command was handed to the link, not
// that the device accepted it.
int CBroadNodeVidPage::SendTuneStep(int nFunc, int bColor, int bUpDown) {
    CTuningNode* n = Selected();
    if (!n || Busy())
        return 0;
    ORV_TRACE(" nFunc=%d, bColor=%d, bUpDown=%d\r\n", nFunc, bColor, bUpDown);
    // Each step starts from the node's own setting, so steps do not add up in the working copy.
    SyncServicePS(0, n);
    // The working copy carries the step; the node's setting is never changed here.
    if (!TuneStepSetting(&m_TmpSetting, nFunc, bColor, bUpDown))
        return 0;
    if (m_bSending)
        return 0;
    // Set before the link is opened and cleared on both ways out below; a path that left it at 1
    // would block all later steps.
    m_bSending = 1;
    if (!m_pContext || m_pContext->OpenLink() != 1) {
        m_bSending = 0;
        return 0;
    }
    char chars[5];
    TuneStepChars(nFunc, bColor, bUpDown, chars);
    ChainSendTuneStep(n->m_bAddressPacket, chars); // a refused step shows nothing
    m_bSending = 0;
    return 1;
}

void CBroadNodeVidPage::OnTimer() {
    if (m_bRepeatStopped)
        return;
    // m_Repeat decides which button is due; the two callbacks tell it whether a button is pressed
    // and send the step.
    const bool sent = m_Repeat.OnTick(
        [this](const TuneButton& b) {
            auto* button = qobject_cast<CColorButton*>(FindControl(this, b.id));
            // The timer can tick before the buttons exist, so a missing button counts as not
            // pressed.
            return button && button->m_bPressed;
        },
        [this](const TuneButton& b, int step) {
            return SendTuneStep(b.nFunc, b.bColor, step) != 0;
        });
    if (!sent)
        m_bRepeatStopped = 1;
}

// Direction 0 loads the working copy from the node; any other value writes it back. Both calls in
// this class pass 0.
void CBroadNodeVidPage::SyncServicePS(int direction, CTuningNode* node) {
    if (direction == 0)
        ReadNodeSetting(node, &m_TmpSetting);
    else
        WriteNodeSetting(node, m_TmpSetting, false);
}

// Direction 1 decodes the buffer into both settings, so they start out equal. Any other direction
// encodes the working copy into the buffer and makes it the previous setting. A null buffer
// changes nothing.
void CBroadNodeVidPage::ComposePS(int direction, uint8_t* buffer) {
    if (!buffer)
        return;
    if (direction == 1) {
        m_PrevSetting = DecodeBroadNodeSetting(buffer);
        m_TmpSetting = m_PrevSetting;
    } else {
        m_PrevSetting = m_TmpSetting;
        EncodeBroadNodeSetting(m_PrevSetting, buffer);
    }
}

} // namespace orv
