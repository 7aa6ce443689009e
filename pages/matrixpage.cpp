/*
 * Carries the matrix page from its first read of the device through port clicks, routing, Reset
 * and Undo. OnInitDialog builds the controls, reads the power-on preset and shows it; clicks then
 * choose a port on one side and route through ConnectPort. Edits go into m_TmpPreset, while
 * m_PrevPreset holds the state that Undo returns to. RefreshControls copies m_PrevPreset over
 * m_TmpPreset, so whatever is to be shown must be in m_PrevPreset before it is called.
 */
#include "pages/matrixpage.h"

#include "link/common.h"
#include "link/nodedescriptor.h"
#include "link/resultcodes.h"
#include "link/tuningcontrol.h"
#include "pages/routingoverlay.h"
#include "platform/trace.h"
#include "session/devicecall.h"
#include "session/devicesession.h"
#include "session/pagecontext.h"
#include "session/pagetext.h"
#include "session/productkind.h"
#include "session/samedevice.h"
#include "settings/core/settingsrecord.h"
#include "topology/core/node.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>

#include <vector>

namespace orv {

namespace {

constexpr uint16_t kPortAudio = 0x0004;

} // namespace

CMatrixPage::CMatrixPage(QWidget* parent, IPageContext* context)
    : CRoutingPage(parent, context, false) {
    // UnpackIntoMatrixPage finds the page in the sheet by exactly this name, so the two strings
    // have to change together.
    setObjectName("MatrixPage");
}

CMatrixPage::~CMatrixPage() = default;

void CMatrixPage::OnInitDialog() {
    ORV_TRACE("CMatrixPage::OnInitDialog()\r\n");
    CTuningNode* node = Node();
    BuildControls();
    if (Busy() || !node || IsBootLoaderRunning(node->m_NodeDescX)) {
        if (Busy())
            return; // the controls stand, nothing is read: the page stays uninitialised
        if (node)
            EnablePage(false);
    } else {
        EnablePage(true);
        const uint16_t length = AvLength();
        std::vector<uint8_t> buffer(kAvSettingBufferSize + kAvTrailerSize, 0);
        const uint8_t* packet = LinkPacket();
        const NodeDescriptor mine = node->m_NodeDescX;
        const SameDeviceRead read =
            ReadSameDevice(packet, &mine, {}, [&](const NodeDescriptor&) -> int {
                // Set inside the callback, so every try reads the preset the session names as
                // powered on at that moment.
                m_iPreset = Session().m_bPowerOnPreset;
                const int r =
                    TcAcquirePreset(packet, static_cast<uint8_t>(m_iPreset), buffer.data(), length);
                // A failed read uses up a try.
                return r == Err_None ? r : static_cast<int>(Err_Invalid_Response);
            });
        // Leaving here skips m_bInitialized, so the page stays uninitialised, as it does when the
        // link is busy.
        if (read.outcome == SameDeviceOutcome::BasicMode ||
            read.outcome == SameDeviceOutcome::OtherDevice)
            return;
        if (read.outcome == SameDeviceOutcome::Done)
            ComposePS(1, buffer.data());
        else if (read.outcome == SameDeviceOutcome::NoAnswer)
            ShowMessage(PageMsg(1), MsgIcon::Stop);
    }

    // Reached also without a node, with the boot loader running or after a read without an answer,
    // so the page counts as initialised even when no setting was read.
    m_bInitialized = 1;
    RefreshControls(node);
    // A click on the current selection: with the construction values it hides it, so the page
    // starts with no port selected.
    if (m_bSelSide == 1)
        OnButtonOut(m_bSelOutput);
    else
        OnButtonIn(m_bSelInput);
}

void CMatrixPage::BuildControls() {
    BuildPage(MatrixPageControls());
    FillPresetList();

    const NodeDescriptor& d = Desc();
    const bool vga = IsVgaMatrixType(d.Prod_Type);
    for (int i = 0; i < kPresetPorts; ++i) {
        if (m_pEqSlider[i])
            m_pEqSlider[i]->setEnabled(!vga);
        if (m_pPeSlider[i])
            m_pPeSlider[i]->setEnabled(!vga);
        if (m_pAudioCheck[i])
            m_pAudioCheck[i]->setEnabled(d.wPortFeatures & kPortAudio);
        if (m_pVolumeSlider[i]) {
            // Without the audio feature the slider is disabled and its range shrinks to 0..1.
            m_pVolumeSlider[i]->setRange(0, (d.wPortFeatures & kPortAudio) ? kMaxVolume : 1);
            m_pVolumeSlider[i]->setEnabled(d.wPortFeatures & kPortAudio);
        }
    }
    FindControl(this, kIdEqLabel)->setEnabled(!vga);
    FindControl(this, kIdPELabel)->setEnabled(!vga);
    FindControl(this, kIdAudioLabel)->setEnabled(d.wPortFeatures & kPortAudio);
    FindControl(this, kIdVolumeLabel)->setEnabled(d.wPortFeatures & kPortAudio);

    // The activated signal comes only from a choice by the user, so setting the list from code
    // does not start a preset read.
    connect(m_pPresetList, &QComboBox::activated, this, &CMatrixPage::OnSelchangePreset);
    const std::pair<int, void (CMatrixPage::*)()> buttons[] = {
        {kIdAlias, &CMatrixPage::OnAlias}, {kIdRecall, &CMatrixPage::OnRecall},
        {kIdSave, &CMatrixPage::OnSave},   {kIdSaveAs, &CMatrixPage::OnSaveAs},
        {kIdApply, &CMatrixPage::OnApply}, {kIdReset, &CMatrixPage::OnReset},
        {kIdUndo, &CMatrixPage::OnUndo},   {kIdGet, &CMatrixPage::OnGet},
    };
    for (const auto& [id, handler] : buttons)
        connect(static_cast<CColorButton*>(FindControl(this, id)), &QPushButton::clicked, this,
                handler);
    connect(m_pAutoApplyCheck, &QCheckBox::clicked, this, &CMatrixPage::OnAutoApply);
}

void CMatrixPage::RefreshControls(const CTuningNode* node) {
    if (node && IsBootLoaderRunning(node->m_NodeDescX))
        return;
    const NodeDescriptor& d = Desc();
    const CDeviceSession& s = Session();
    UpdateData(false); // the combo shows m_iPreset
    // Presets count from 0 in the session and from 1 on screen: a stored 0 is shown as 1.
    if (QWidget* label = FindControl(this, kIdPowerOnPreset))
        static_cast<QLabel*>(label)->setText(
            QString::fromStdString(FormatText(PageText(23), s.m_bPowerOnPreset + 1)));

    RefreshPortControls(d.wPortFeatures & kPortAudio, true, true);
    EnablePresetActions();
    // Edits that are not in m_PrevPreset are dropped here, before the lines are drawn. OnReset
    // depends on this copy.
    m_TmpPreset = m_PrevPreset;
    DrawRouting();
    if (m_bPresetLoading)
        SendLoadedSliders();
}

// ---- Port clicks ------------------------------------------------------------------------------

void CMatrixPage::OnButtonIn(int n) {
    if (Busy() || n < 1 || n > Inputs())
        return;
    UpdateData(true);
    TakeOutputControls(false);
    int side = m_bSelSide;
    // With an input selected, clicking it again toggles its highlight and clicking another moves
    // the selection. With an output selected, the click routes instead: output 3 active and a
    // click on input 2 calls ConnectPort(2, 3), and side stays 1, so the next input clicked goes
    // to output 3 as well. With nothing active, the clicked input becomes the selection.
    if (n == m_bSelInput && m_bSelSide == 0) {
        m_bSelActive = !m_bSelActive;
        HighlightButton(0, n - 1, m_bSelActive);
    } else if (m_bSelActive && m_bSelSide == 0) {
        HighlightButton(0, m_bSelInput - 1, false);
        HighlightButton(0, n - 1, true);
    } else if (m_bSelActive && m_bSelSide == 1) {
        ConnectPort(n, m_bSelOutput); // the output stays selected
    } else {
        HighlightButton(0, m_bSelInput - 1, false);
        HighlightButton(0, n - 1, true);
        side = 0;
        m_bSelActive = 1;
    }
    m_bSelInput = static_cast<uint8_t>(n);
    m_bSelSide = static_cast<uint8_t>(side);
    DrawRouting();
}

void CMatrixPage::OnButtonOut(int m) {
    if (Busy() || m < 1 || m > Outputs())
        return;
    UpdateData(true);
    TakeOutputControls(true);
    // Only the low three bits of an input's entry are its equaliser value, matching the slider's
    // 0..7 range; 0x0D gives 5.
    for (int i = 0; i < Inputs(); ++i)
        m_iEQ[i] = m_TmpPreset.InPort[i] & 0x07;
    int side = m_bSelSide;
    if (m == m_bSelOutput && m_bSelSide == 1) {
        m_bSelActive = !m_bSelActive;
        HighlightButton(1, m - 1, m_bSelActive);
    } else if (m_bSelActive && m_bSelSide == 0) {
        ConnectPort(m_bSelInput, m); // the input stays selected
    } else if (m_bSelActive && m_bSelSide == 1) {
        HighlightButton(1, m_bSelOutput - 1, false);
        HighlightButton(1, m - 1, true);
    } else {
        // Nothing is active here, and the last selection may have been on either side, so the old
        // highlight is cleared on the side it belongs to.
        HighlightButton(m_bSelSide, (m_bSelSide == 0 ? m_bSelInput : m_bSelOutput) - 1, false);
        HighlightButton(1, m - 1, true);
        side = 1;
        m_bSelActive = 1;
    }
    m_bSelOutput = static_cast<uint8_t>(m);
    m_bSelSide = static_cast<uint8_t>(side);
    DrawRouting();
}

// Changes the edited record and redraws first, so the route shows even when nothing is sent; the
// device is addressed only with Auto Apply on, no call running and the link open. Ports are
// 1-based, and a number out of range changes nothing.
void CMatrixPage::ConnectPort(int n, int m) {
    ORV_TRACE("CMatrixPage::ConnectPort()\r\n");
    if (n < 1 || n > Inputs() || m < 1 || m > Outputs())
        return;
    OUT_PORT& o = m_TmpPreset.OutPort[m - 1];
    const int last = GetConnectedInput(o.wInMaskB, Inputs());
    const uint16_t mask = MatrixRouteMask(o.wInMaskB, n);
    // Both masks get the same value; the B mask is the one read above to find the current route.
    o.wInMaskA = o.wInMaskB = mask;
    if (mask && last >= 1)
        ORV_TRACE("iInportConnectedLastTime=  %d\r\n", last);
    DrawRouting();

    if (!m_bAutoApply || Busy() || !OpenLink())
        return;
    // The second argument is the single bit of the clicked input: input 3 gives 0x0004.
    const uint32_t value = RouteServiceValue(mask, static_cast<uint16_t>(1u << (n - 1)));
    // Bit 0 of m_bRouteServices asks for SERVICE_ROUTE_A and bit 1 for SERVICE_ROUTE_B. A value of
    // 3 sends both, A first; 0 sends nothing.
    for (uint8_t bit = 0; bit < 2; ++bit) {
        if (!(m_bRouteServices & (1u << bit)))
            continue;
        const uint8_t id = bit == 0 ? SERVICE_ROUTE_A : SERVICE_ROUTE_B;
        if (SendServiceSetting(static_cast<uint8_t>(m - 1), id, value) != Err_None)
            return; // Basic mode shown, or failed: the next id is not sent
        // The mask enters m_PrevPreset only after a successful send; a failed one leaves the
        // earlier value there.
        m_PrevPreset.OutPort[m - 1].wInMaskB = mask;
    }
}

// ---- Whole setting ----------------------------------------------------------------------------

bool CMatrixPage::ConfirmWhileScheduleRuns(int questionRow) const {
    const CDeviceSession& s = Session();
    // A schedule number of 8 or more, or one whose enable bit is clear, means there is nothing to
    // ask. Schedule 2 with mask 0x04 does ask, since 0x04 >> 2 has its low bit set, and the
    // message names it as 3.
    if (s.m_bPowerOnSchedule >= 8 || !((s.m_bScheduleEnableMask >> s.m_bPowerOnSchedule) & 1))
        return true;
    return ShowMessage(FormatText(PageMsg(questionRow), s.m_bPowerOnSchedule + 1),
                       MsgIcon::Question, MsgButtons::OkCancel) == MsgResult::Ok;
}

void CMatrixPage::OnApply() {
    if (Busy() || !Node())
        return;
    if (!ConfirmWhileScheduleRuns(12))
        return;
    SendApply(false);
}

void CMatrixPage::OnReset() {
    if (ShowMessage(PageMsg(14), MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    // RefreshControls takes its content from m_PrevPreset, so the cleared record has to stand
    // there during the call. The saved copy goes back afterwards; restoring it earlier would show
    // the old routes again.
    const PRESET kept = m_PrevPreset;
    m_TmpPreset = PRESET{};
    for (OUT_PORT& o : m_TmpPreset.OutPort)
        o.bFlags = kOutVideoOn | kOutAudioOn;
    m_PrevPreset = m_TmpPreset;
    // A null node skips the boot loader test in RefreshControls.
    RefreshControls(nullptr);
    m_PrevPreset = kept; // Undo brings it back
}

void CMatrixPage::OnUndo() {
    m_TmpPreset = m_PrevPreset;
    RefreshControls(nullptr);
}

} // namespace orv
