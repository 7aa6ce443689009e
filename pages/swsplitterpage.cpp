/*
 * Runs the routing page of a device where one input feeds every output, or every output of one
 * bus. Opening checks the port counts, builds the controls, reads the device's settings and then
 * replays the current input along the path of a click. A click on an input rewrites the temporary
 * routing, redraws it and, with Auto Apply on, sends it at once. A click on an output sends
 * nothing: it only moves the selected output, from which the next input click works out the bus it
 * acts on.
 */
#include "pages/swsplitterpage.h"

#include "link/common.h"
#include "link/nodedescriptor.h"
#include "link/resultcodes.h"
#include "link/tuningcontrol.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <vector>

namespace orv {

namespace {

// Bits of wPortFeatures. BuildControls and RefreshControls both test them, so the two must keep to
// the same bits.
constexpr uint16_t kPortAudio = 0x0004;
constexpr uint16_t kPortAutoScan = 0x0040;
constexpr int kMaxReportedPorts = 32;

// Output buttons of the two buses (0x00BBGGRR).
constexpr uint32_t kBusBBackground = 0x00DCC8C8;
// Read from the right as red, green, blue: here red is D5, green F1 and blue FF, a pale blue.
constexpr uint32_t kBusBFace = 0x00FFF1D5;
constexpr uint32_t kBusBorder = 0x00050FFF;
constexpr uint32_t kBusAFace = 0x00FFFFFF;

// Only the low four bits count: 0x03 means there are steps, 0x30 means there are none.
bool VolumeSteps(const NodeDescriptor& d) {
    return (d.bVolumeControl & 0x0F) != 0;
}

} // namespace

CSwSplitterPage::CSwSplitterPage(QWidget* parent, IPageContext* context)
    : CRoutingPage(parent, context, true) {
    setObjectName("SwSplitterPage");
    m_bSelSide = 0; // the selection is always the current input
}

CSwSplitterPage::~CSwSplitterPage() = default;

RoutingMethod CSwSplitterPage::Method() const {
    return RoutingMethodOf(Session());
}

int CSwSplitterPage::BusB() const {
    return BusBCount(Session(), Outputs());
}

// Bad port counts, a busy context, Basic mode and another device each return before m_bInitialized
// is set. No answer, a missing node and a running boot loader go on to the refresh with read still
// false, so nothing is sent for them.
void CSwSplitterPage::OnInitDialog() {
    ORV_TRACE("CSwSplitterPage::OnInitDialog()\r\n");
    const NodeDescriptor& d = Desc();
    if (d.bTotal_Source_Ports < 1 || d.bTotal_Source_Ports > kMaxReportedPorts ||
        d.bTotal_Sink_Ports < 1 || d.bTotal_Sink_Ports > kMaxReportedPorts) {
        ShowMessage(LocalText(g_GeneralErr, 7), MsgIcon::Stop);
        return;
    }
    CTuningNode* node = Node();
    bool read = false;
    BuildControls();
    if (Busy() || !node || IsBootLoaderRunning(node->m_NodeDescX)) {
        if (Busy())
            return;
        if (node)
            EnablePage(false);
    } else {
        EnablePage(true);
        // Room for the largest setting and the trailer behind it. The trailer starts at
        // AvLength(), the length in use, not at the end of the setting's full size.
        std::vector<uint8_t> buffer(kAvSettingBufferSize + kAvTrailerSize, 0);
        const SameDeviceOutcome outcome = ReadDescriptorAndAvSetting(buffer.data());
        if (outcome == SameDeviceOutcome::BasicMode || outcome == SameDeviceOutcome::OtherDevice)
            return;
        if (outcome == SameDeviceOutcome::Done) {
            // With 1 the buffer is taken into the page; with 0, as before the sends below, the
            // page is written into the buffer.
            ComposePS(1, buffer.data());
            TakeTrailer(buffer.data() + AvLength());
            read = true;
        } else if (outcome == SameDeviceOutcome::NoAnswer) {
            ShowMessage(PageMsg(1), MsgIcon::Stop);
        }
    }
    m_bInitialized = 1;
    RefreshControls(node);
    // The current input as a click would make it; only what was read is ever sent.
    ButtonInProcess(m_bSelInput, read);
}

// Has to run before the first refresh, as it makes the widgets the other methods look up. Port
// controls may be missing and are tested for null; the labels and the Apply and Get buttons are
// used untested, so their ids must stay in SwSplitterPageControls().
void CSwSplitterPage::BuildControls() {
    BuildPage(SwSplitterPageControls());
    const NodeDescriptor& d = Desc();
    const bool audio = d.wPortFeatures & kPortAudio;
    const bool scan = d.wPortFeatures & kPortAutoScan;
    for (int i = 0; i < kPresetPorts; ++i) {
        if (m_pAudioCheck[i])
            m_pAudioCheck[i]->setEnabled(audio);
        if (m_pVolumeSlider[i]) {
            // Without volume steps the slider is disabled and has just the positions 0 and 1.
            m_pVolumeSlider[i]->setRange(0, VolumeSteps(d) ? kMaxVolume : 1);
            m_pVolumeSlider[i]->setEnabled(VolumeSteps(d));
        }
        if (m_pAutoScanCheck[i])
            m_pAutoScanCheck[i]->setEnabled(scan);
        if (m_pScanEdit[i])
            m_pScanEdit[i]->setEnabled(scan);
    }
    FindControl(this, kIdAudioLabel)->setEnabled(audio);
    FindControl(this, kIdVolumeLabel)->setEnabled(VolumeSteps(d));
    FindControl(this, kIdAutoScanLabel)->setEnabled(scan);
    connect(static_cast<CColorButton*>(FindControl(this, kIdApply)), &QPushButton::clicked, this,
            &CSwSplitterPage::OnApply);
    connect(static_cast<CColorButton*>(FindControl(this, kIdGet)), &QPushButton::clicked, this,
            &CSwSplitterPage::OnGet);
    // The clicked signal comes from the user's action and not from setChecked, so setting the box
    // from code doesn't call OnAutoApply.
    connect(m_pAutoApplyCheck, &QCheckBox::clicked, this, &CSwSplitterPage::OnAutoApply);
}

void CSwSplitterPage::RefreshControls(const CTuningNode* node) {
    if (node && IsBootLoaderRunning(node->m_NodeDescX))
        return;
    const NodeDescriptor& d = Desc();
    if (QWidget* label = FindControl(this, kIdMethod))
        static_cast<QLabel*>(label)->setText(
            QString::fromStdString(FormatText(PageText(31), RoutingMethodName(Method()))));

    RefreshPortControls(d.wPortFeatures & kPortAudio, VolumeSteps(d),
                        d.wPortFeatures & kPortAutoScan);
    ShowBuses();
    // Overwrites what ConnectPort has put into the temporary routing since, so the drawing below
    // starts from m_PrevPreset.
    m_TmpPreset = m_PrevPreset;
    HighlightButton(0, m_bSelInput - 1, false);
    DrawRouting();
    HighlightButton(0, m_bSelInput - 1, true);
}

void CSwSplitterPage::ShowBuses() {
    const bool twoBus = Method() == RoutingMethod::TwoBus;
    const int outputs = Outputs();
    const int k = BusB();
    // The bus to emphasise follows the selected output; its buttons get their own colours enabled
    // and those of the other bus don't.
    const bool selectedOnB = OnBusB(m_bSelOutput, outputs, k);
    for (int m = 1; m <= outputs; ++m) {
        CColorButton* b = m_pOutButton[m - 1];
        if (!b)
            continue;
        b->SetCursorHandle(twoBus ? &m_hPortCursor : nullptr);
        if (twoBus && OnBusB(m, outputs, k)) {
            b->m_crCachedBk = kBusBBackground;
            b->m_bBkCached = 1;
            b->SetButtonColors(kBusBorder, kBusBFace);
            b->EnableButtonColors(selectedOnB ? 1 : 0);
        } else {
            // Bus A and the other methods: the background of the page, taken at the next paint.
            b->m_bBkCached = 0;
            b->SetButtonColors(kBusBorder, kBusAFace);
            b->EnableButtonColors(twoBus && !selectedOnB ? 1 : 0);
        }
        b->update();
    }
}

RoutingView CSwSplitterPage::View() const {
    RoutingView v = CRoutingPage::View();
    v.switcher = true;
    v.twoBus = Method() == RoutingMethod::TwoBus;
    v.busB = BusB();
    return v;
}

// Ports count from 1 and the rectangles from 0. The line starts 31 right of and 46 below the
// input's top left corner and ends 2 above the output, each distance scaled.
QLine CSwSplitterPage::LineEnds(int n, int m) const {
    const QRect& in = m_rcInPort[n - 1];
    const QRect& out = m_rcOutPort[m - 1];
    return QLine(in.left() + Scale(31), in.top() + Scale(46), out.left() + Scale(31),
                 out.top() - Scale(2));
}

// Replaces the output's inputs instead of adding one: input 3 gives 1 << 2, so both masks become
// 0x0004. The former input is read first, as the masks are then overwritten, and it is used only
// for the trace.
void CSwSplitterPage::ConnectPort(int n, int m) {
    ORV_TRACE("CSwSplitterPage::ConnectPort()\r\n");
    if (n < 1 || n > Inputs() || m < 1 || m > Outputs())
        return;
    OUT_PORT& o = m_TmpPreset.OutPort[m - 1];
    const int last = GetConnectedInput(o.wInMaskB, Inputs());
    o.wInMaskA = o.wInMaskB = static_cast<uint16_t>(1u << (n - 1));
    if (last >= 1)
        ORV_TRACE("iInportConnectedLastTime=  %d\r\n", last);
}

void CSwSplitterPage::ButtonInProcess(int n) {
    ButtonInProcess(n, true);
}

void CSwSplitterPage::ButtonInProcess(int n, bool send) {
    if (Busy() || n < 1 || n > Inputs())
        return;
    UpdateData(true);
    ORV_TRACE("\r\n\t--------> ButtonInProcess( %d )\r\n", n - 1);
    const int outputs = Outputs();
    const bool twoBus = Method() == RoutingMethod::TwoBus;
    const int k = BusB();
    const bool busB = OnBusB(m_bSelOutput, outputs, k);
    // In 2-Bus only the outputs on the selected output's bus are rewired, so the other bus keeps
    // its input. Otherwise all outputs follow, but only for a new input; a click on the current
    // one leaves the routing as it is and can still send it.
    if (twoBus) {
        for (int m = 1; m <= outputs; ++m)
            if (OnBusB(m, outputs, k) == busB)
                ConnectPort(n, m);
    } else if (n != m_bSelInput) {
        for (int m = 1; m <= outputs; ++m)
            ConnectPort(n, m);
    }
    for (int i = 0; i < Inputs(); ++i)
        HighlightButton(0, i, i == n - 1);
    // Stored only now, because the test above compares n with the previous input.
    m_bSelInput = static_cast<uint8_t>(n);
    DrawRouting();

    if (!send || !m_bAutoApply || !OpenLink())
        return;
    // With the Basic mode notice switched off, that result too ends in the message below, like any
    // other failure.
    const DeviceCallRule once{.iTries = 1, .bShowBasicMode = false};
    int rc;
    if (twoBus) {
        const uint8_t* packet = Packet();
        // The device counts inputs from 0 and takes 1 for bus B: input 3 on bus B is sent as 2 and
        // 1. The other methods send the whole setting instead.
        rc = DeviceCall(
            [&] {
                return TcSetServiceSetting(packet, static_cast<uint8_t>(n - 1), SERVICE_ROUTE_B,
                                           busB ? 1 : 0);
            },
            once);
    } else {
        std::vector<uint8_t> buffer(kAvSettingBufferSize, 0);
        ComposePS(0, buffer.data());
        const uint8_t* packet = LinkPacket();
        rc = DeviceCall([&] { return TcSetAVSetting(packet, buffer.data(), AvLength()); }, once);
    }
    if (rc != Err_None)
        ShowMessage(PageMsg(13), MsgIcon::Stop);
}

// Outside 2-Bus the condition is false for each output, so all highlights go off, yet the selected
// output is still stored.
void CSwSplitterPage::OnButtonOut(int m) {
    if (m < 1 || m > Outputs())
        return;
    UpdateData(true);
    const int outputs = Outputs();
    const bool twoBus = Method() == RoutingMethod::TwoBus;
    const int k = BusB();
    const bool busB = OnBusB(m, outputs, k);
    for (int j = 1; j <= outputs; ++j)
        HighlightButton(1, j - 1, twoBus && OnBusB(j, outputs, k) == busB);
    m_bSelOutput = static_cast<uint8_t>(m);
}

// The port index is ignored, as the whole setting goes out in one piece. It is composed before the
// calls, so each try sends the same bytes. The lambdas refer to local variables and must not
// outlive this method.
void CSwSplitterPage::SendPE(int) {
    std::vector<uint8_t> buffer(kAvSettingBufferSize, 0);
    ComposePS(0, buffer.data());
    const uint8_t* packet = LinkPacket();
    GuardedSend([&] {
        const int rc = DeviceCall([&] {
            const int r = TcSetAVSetting(packet, buffer.data(), AvLength());
            if (r != Err_None && r != Err_Basic_Mode)
                ORV_TRACE("Error! Failed to call TcSetAVSetting()\r\n");
            return r;
        });
        if (rc != Err_None && rc != Err_Basic_Mode)
            ORV_TRACE("Error ! Failed to communicate with device.\r\n");
        return rc;
    });
}

void CSwSplitterPage::OnApply() {
    if (Busy() || !Node())
        return;
    SendApply(true);
}

} // namespace orv
