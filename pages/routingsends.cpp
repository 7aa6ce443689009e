// The routing pages' device traffic shared by both pages: the per-control sends, auto scan,
// Get and Auto Apply.
#include "link/common.h"
#include "link/nodedescriptor.h"
#include "link/resultcodes.h"
#include "link/tuningcontrol.h"
#include "pages/routingpage.h"
#include "platform/trace.h"
#include "session/devicecall.h"
#include "session/devicesession.h"
#include "session/pagecontext.h"
#include "session/pagetext.h"
#include "session/samedevice.h"
#include "settings/core/settingsrecord.h"
#include "topology/core/node.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

#include <bit>
#include <cstring>
#include <vector>

namespace orv {

namespace {

// wPortFeatures bits.
constexpr uint16_t kPortPE = 0x0080;
// A set bit means each port has its own setting. With the bit clear, SetEQ and SetPE copy one
// value to every port.
constexpr uint16_t kPortEQ = 0x0100;

// Changes only the given bit and returns the new byte, so callers can copy one flag between
// records without disturbing its neighbours.
uint8_t WithFlag(uint8_t flags, uint8_t bit, bool on) {
    return static_cast<uint8_t>(on ? (flags | bit) : (flags & ~bit));
}

} // namespace

// Sends one setting for one port through DeviceCall and returns its final code. Basic mode counts
// as success nowhere: callers update m_PrevPreset only on Err_None, so a device in Basic mode
// leaves that record as it was.
int CRoutingPage::SendServiceSetting(uint8_t port, uint8_t id, uint32_t value, bool basicIsFailure,
                                     const char* tryTrace) const {
    const uint8_t* packet = Packet();
    const DeviceCallRule rule{.bShowBasicMode = !basicIsFailure};
    const int rc = DeviceCall(
        [&] {
            // Inside the lambda, so the text is traced again on each further try.
            if (tryTrace)
                ORV_TRACE("%s", tryTrace);
            int r = TcSetServiceSetting(packet, port, id, value);
            if (r != Err_None && r != Err_Basic_Mode)
                ORV_TRACE("Error! Failed to call TcSetServiceSetting()\r\n");
            // This send takes Basic mode for an ordinary failure: tried again, no message.
            if (r == Err_Basic_Mode && basicIsFailure)
                r = Err_Invalid_Response;
            return r;
        },
        rule);
    // Basic mode is left out of the trace because the device did answer, just not with a setting
    // taken.
    if (rc != Err_None && rc != Err_Basic_Mode)
        ORV_TRACE("Error ! Failed to communicate with device.\r\n");
    return rc;
}

// The setters store the control's value in m_TmpPreset before asking this, so a refusal loses only
// the send and not the edit.
bool CRoutingPage::CanSendControl() const {
    return m_bAutoApply && !Busy() && !m_bSending;
}

// Runs one send with m_bSending raised, so that CanSendControl refuses a second control send until
// this one has returned. The flag goes up before OpenLink, which covers the opening too. When the
// link does not open, send is not called and the caller gets Err_Failed.
int CRoutingPage::GuardedSend(const std::function<int()>& send) {
    m_bSending = 1;
    const int rc = OpenLink() ? send() : Err_Failed;
    m_bSending = 0;
    return rc;
}

// Takes the input number from 1, unlike SetPE, which counts from 0. Stores the slider's value in
// the records, lets the other inputs follow where the device has one common EQ, and sends only if
// something changed.
void CRoutingPage::SetEQ(int n) {
    if (n < 1 || n > Inputs() || !m_pEqSlider[n - 1])
        return;
    const int i = n - 1;
    // The slider runs the other way round from the setting: its value 0 stands for kMaxEq.
    m_iEQ[i] = kMaxEq - m_pEqSlider[i]->value();
    // Must be worked out before setEq overwrites the old bits in m_TmpPreset. While a preset is
    // loading, an equal value still counts as changed, so that it goes to the device.
    const bool changed = m_iEQ[i] != (m_TmpPreset.InPort[i] & 0x07) || m_bPresetLoading;
    auto setEq = [](uint8_t& port, int eq) {
        // EQ takes the low three bits and the rest of the byte is kept: port 0x4A with EQ 5 gives
        // 0x48 | 0x05 = 0x4D.
        port = static_cast<uint8_t>((port & ~0x07) | (eq & 0x07));
    };
    setEq(m_TmpPreset.InPort[i], m_iEQ[i]);
    setEq(m_PrevPreset.InPort[i], m_iEQ[i]);
    if (!(Desc().wPortFeatures & kPortEQ)) {
        // One EQ for every input: the others follow (only this input is sent).
        for (int j = 0; j < Inputs(); ++j) {
            m_iEQ[j] = m_iEQ[i];
            setEq(m_TmpPreset.InPort[j], m_iEQ[i]);
            SetSliderQuiet(m_pEqSlider[j], kMaxEq - m_iEQ[i]);
        }
    }
    // Comes after the copying above, so the other inputs are brought into line even when this one
    // did not change.
    if (!changed)
        return;
    ORV_TRACE("\r\nSetEQ(), bInPort= %d, m_TmpPreset.InPort[]= 0x%02X, m_iEQ[]= 0x%02X\r\n", n,
              m_TmpPreset.InPort[i], m_iEQ[i]);
    if (!CanSendControl())
        return;
    // The device counts inputs from 0, so i is sent and not n. The result is not needed, as
    // nothing below depends on it.
    GuardedSend([&] {
        return SendServiceSetting(static_cast<uint8_t>(i), SERVICE_EQ,
                                  static_cast<uint32_t>(m_iEQ[i]));
    });
}

// Works like SetEQ, but takes a zero-based output and compares with m_iPE instead of the preset
// byte.
void CRoutingPage::SetPE(int i) {
    if (i < 0 || i >= Outputs() || !m_pPeSlider[i])
        return;
    const int pe = kMaxPE - m_pPeSlider[i]->value();
    const bool changed = m_iPE[i] != pe || m_bPresetLoading;
    auto setPe = [](OUT_PORT& o, int value) {
        // PE takes the low two bits: bPE 0xA6 with value 1 becomes 0xA4 | 0x01 = 0xA5.
        o.bPE = static_cast<uint8_t>((o.bPE & ~0x03) | (value & 0x03));
    };
    setPe(m_TmpPreset.OutPort[i], pe);
    // SendPE reads its value from here, so this has to be stored before the send.
    m_iPE[i] = pe;
    if (!(Desc().wPortFeatures & kPortPE)) {
        for (int j = 0; j < Outputs(); ++j) {
            setPe(m_TmpPreset.OutPort[j], pe);
            m_iPE[j] = pe;
            SetSliderQuiet(m_pPeSlider[j], kMaxPE - pe);
        }
    }
    if (!changed)
        return;
    ORV_TRACE("\r\nSetPE(), bPort= %d, m_TmpPreset.OutPort[]= 0x%02X, m_iPE[]= 0x%02X\r\n", i + 1,
              m_TmpPreset.OutPort[i].bPE, m_iPE[i]);
    if (CanSendControl())
        SendPE(i);
}

// Sends what m_iPE holds, not the slider's position, so m_iPE[i] must be up to date first.
void CRoutingPage::SendPE(int i) {
    GuardedSend([&] {
        return SendServiceSetting(static_cast<uint8_t>(i), SERVICE_PE,
                                  static_cast<uint32_t>(m_iPE[i]));
    });
}

void CRoutingPage::SetVolume(int i) {
    if (i < 0 || i >= Outputs() || !m_pVolumeSlider[i])
        return;
    // Only the low four bits are tested; the upper bits of bVolumeControl do not make the volume
    // adjustable.
    if ((Desc().bVolumeControl & 0x0F) == 0)
        return; // no volume steps: nothing to change
    const uint8_t volume = static_cast<uint8_t>(kMaxVolume - m_pVolumeSlider[i]->value());
    // Unlike SetEQ and SetPE, there is no exception for a loading preset: an equal volume is not
    // sent.
    if (volume == m_TmpPreset.OutPort[i].bVolume)
        return;
    m_TmpPreset.OutPort[i].bVolume = volume;
    if (!CanSendControl())
        return;
    const int rc = GuardedSend(
        [&] { return SendServiceSetting(static_cast<uint8_t>(i), SERVICE_VOLUME, volume); });
    if (rc == Err_None) {
        // m_PrevPreset follows only a send that succeeded. Both records take the local copy, so
        // they hold the value that was sent even if m_TmpPreset changed during the call.
        m_PrevPreset.OutPort[i].bVolume = volume;
        m_TmpPreset.OutPort[i].bVolume = volume;
    }
}

void CRoutingPage::SetVideoOn(int i) {
    if (i < 0 || i >= Outputs())
        return;
    // Brings the check boxes into m_bVideoOn, which the flag below is built from.
    UpdateData(true);
    OUT_PORT& o = m_TmpPreset.OutPort[i];
    o.bFlags = WithFlag(o.bFlags, kOutVideoOn, m_bVideoOn[i] != 0);
    if (!CanSendControl())
        return;
    // Taken before the send, so that m_PrevPreset later receives the state that was sent.
    const uint32_t on = o.bFlags & kOutVideoOn;
    const int rc = GuardedSend([&] {
        return SendServiceSetting(static_cast<uint8_t>(i), SERVICE_VIDEO_ON, on, false,
                                  "---> 6\r\n");
    });
    // Copies this one bit only. Other flags of the output may differ between the two records
    // because they have not been sent.
    if (rc == Err_None)
        m_PrevPreset.OutPort[i].bFlags =
            WithFlag(m_PrevPreset.OutPort[i].bFlags, kOutVideoOn, on != 0);
}

void CRoutingPage::SetAudioOn(int i) {
    if (i < 0 || i >= Outputs())
        return;
    UpdateData(true);
    OUT_PORT& o = m_TmpPreset.OutPort[i];
    o.bFlags = WithFlag(o.bFlags, kOutAudioOn, m_bAudioOn[i] != 0);
    if (!CanSendControl())
        return;
    // Reduced to 0 or 1, whatever bit kOutAudioOn occupies in bFlags.
    const uint32_t on = (o.bFlags & kOutAudioOn) ? 1 : 0;
    const int rc = GuardedSend(
        [&] { return SendServiceSetting(static_cast<uint8_t>(i), SERVICE_AUDIO_ON, on); });
    if (rc == Err_None)
        m_PrevPreset.OutPort[i].bFlags =
            WithFlag(m_PrevPreset.OutPort[i].bFlags, kOutAudioOn, on != 0);
}

// Takes the output number from 1, so 0 becomes index -1 and is refused. Scan times exist for the
// first eight outputs at most.
void CRoutingPage::SetAutoScanTime(int n) {
    const int i = n - 1;
    if (i < 0 || i >= Outputs() || i >= 8 || !m_pScanEdit[i])
        return;
    m_iAutoScanTime[i] = ParseScanTime(m_pScanEdit[i]->text().toStdString());
    // Checked before the cast to a byte further down, so a time that fails the check never reaches
    // bScanTime.
    if (!ValidScanTime(m_iAutoScanTime[i])) {
        ShowMessage(PageMsg(16), MsgIcon::Stop);
        return; // the edit keeps what was typed; the record keeps its value
    }
    OUT_PORT& o = m_TmpPreset.OutPort[i];
    if (m_iAutoScanTime[i] == o.bScanTime)
        return;
    o.bScanTime = static_cast<uint8_t>(m_iAutoScanTime[i]);
    if (!CanSendControl())
        return;
    ORV_TRACE("Edit value = %d\r\n", m_iAutoScanTime[i]);
    const uint8_t seconds = o.bScanTime;
    const int rc = GuardedSend([&] {
        // The last argument makes Basic mode an ordinary failure here: the call is tried again and
        // no Basic-mode message appears.
        return SendServiceSetting(static_cast<uint8_t>(i), SERVICE_AUTOSCAN_TIME, seconds, true);
    });
    if (rc == Err_None)
        m_PrevPreset.OutPort[i].bScanTime = seconds;
}

// Handles the auto scan box of output n, counted from 1. The device gets up to three kinds of
// setting in a fixed order: cleared routes, scan time, then scan on or off. The first failure ends
// the sequence, and m_PrevPreset records only steps that succeeded.
void CRoutingPage::SetAutoScan(int n) {
    const int i = n - 1;
    if (i < 0 || i >= Outputs() || i >= 8 || Busy())
        return;
    UpdateData(true);
    // Follows UpdateData because the boxes must be read first. It runs before the masks are tested
    // and before o's flags and scan time are sent.
    TakeOutputControls(true);
    OUT_PORT& o = m_TmpPreset.OutPort[i];
    bool cleared = false;
    // Off again on an output that scanned several inputs: it carries none of them now.
    if (!m_bAutoScan[i] && std::popcount(static_cast<unsigned>(o.wInMaskB)) > 1) {
        // Only a mask with several inputs is dropped: 0x0005 has two bits set and is cleared,
        // while 0x0004 is a plain single route and stays.
        o.wInMaskA = o.wInMaskB = 0;
        cleared = true;
    }
    // Without Auto Apply the change ends here, kept in m_TmpPreset.
    if (!m_bAutoApply || !OpenLink())
        return;
    const uint8_t port = static_cast<uint8_t>(i);
    if (cleared) {
        // Bit 0 of m_bRouteServices stands for route A and bit 1 for route B. With the value 2,
        // the first pass is skipped and only SERVICE_ROUTE_B is sent.
        for (uint8_t bit = 0; bit < 2; ++bit) {
            if (!(m_bRouteServices & (1u << bit)))
                continue;
            const uint8_t id = bit == 0 ? SERVICE_ROUTE_A : SERVICE_ROUTE_B;
            const int rc = SendServiceSetting(port, id, kRouteClearValue);
            if (rc != Err_None)
                return;
            m_PrevPreset.OutPort[i].wInMaskB = 0;
        }
    }
    // The time goes first, so the device already has the interval when scanning is switched on.
    int rc = SendServiceSetting(port, SERVICE_AUTOSCAN_TIME, o.bScanTime);
    if (rc != Err_None)
        return;
    m_PrevPreset.OutPort[i].bScanTime = o.bScanTime;
    const bool scan = (o.bFlags & kOutAutoScan) != 0;
    rc = SendServiceSetting(port, SERVICE_AUTOSCAN, scan ? 1 : 0);
    if (rc != Err_None)
        return;
    m_PrevPreset.OutPort[i].bFlags = WithFlag(m_PrevPreset.OutPort[i].bFlags, kOutAutoScan, scan);
}

// Passes each enabled slider through its setter. Values equal to the stored ones go out only while
// m_bPresetLoading is set, so the caller must keep it set during this call. The loops start at 1
// and 0 because the two setters count differently.
void CRoutingPage::SendLoadedSliders() {
    for (int n = 1; n <= Inputs(); ++n)
        if (m_pEqSlider[n - 1] && m_pEqSlider[n - 1]->isEnabled())
            SetEQ(n);
    for (int i = 0; i < Outputs(); ++i)
        if (m_pPeSlider[i] && m_pPeSlider[i]->isEnabled())
            SetPE(i);
}

// Reads the AV setting and its trailer, provided the node still matches the page's descriptor. The
// buffer must have room for AvLength() + kAvTrailerSize bytes. Its content is usable only when the
// outcome is none of those OnGet turns away.
SameDeviceOutcome CRoutingPage::ReadDescriptorAndAvSetting(uint8_t* buffer) {
    const uint8_t* packet = LinkPacket();
    const uint16_t length = static_cast<uint16_t>(AvLength() + kAvTrailerSize);
    // A copy, so the comparison keeps its reference if the page's descriptor changes during the
    // read.
    const NodeDescriptor mine = Desc();
    return ReadSameDevice(packet, &mine, {},
                          [&](const NodeDescriptor&) -> int {
                              // Cleared on every try, so bytes from a short answer cannot mix with
                              // the next one.
                              std::memset(buffer, 0, length);
                              uint16_t got = 0;
                              const int r = TcGetAVSetting(packet, buffer, length, &got);
                              // A failed or short read uses up a try, whatever its code.
                              return r == Err_None && got >= length
                                         ? r
                                         : static_cast<int>(Err_Invalid_Response);
                          })
        .outcome;
}

void CRoutingPage::OnGet() {
    if (Busy() || !Node())
        return;
    // Zero-filled and sized by the two constants, so AvLength() must not exceed
    // kAvSettingBufferSize.
    std::vector<uint8_t> buffer(kAvSettingBufferSize + kAvTrailerSize, 0);
    const SameDeviceOutcome read = ReadDescriptorAndAvSetting(buffer.data());
    // These two outcomes end the Get without a message from here, and the page keeps its present
    // values.
    if (read == SameDeviceOutcome::BasicMode || read == SameDeviceOutcome::OtherDevice)
        return;
    if (read == SameDeviceOutcome::BootLoader) {
        EnablePage(false);
        ShowMessage(PageMsg(15), MsgIcon::Stop);
        return;
    }
    if (read == SameDeviceOutcome::NoAnswer) {
        ShowMessage(PageMsg(1), MsgIcon::Stop);
        return;
    }
    // With 1, ComposePS takes the buffer's content into the page; SendApply passes 0 to fill a
    // buffer from it.
    ComposePS(1, buffer.data());
    // The trailer follows directly after the setting's actual length, not after the full buffer
    // size.
    TakeTrailer(buffer.data() + AvLength());
    RefreshControls(nullptr);
}

void CRoutingPage::OnAutoApply() {
    UpdateData(true);
    // Changes this option's bit alone. Later control changes follow m_bAutoApply at once through
    // CanSendControl.
    g_Setting.OptionFlags = m_bAutoApply ? (g_Setting.OptionFlags | kOptionAutoApply)
                                         : (g_Setting.OptionFlags & ~kOptionAutoApply);
}

// Sends the whole setting in one block instead of control by control. The node must first answer
// as ready; then the controls are gathered into m_TmpPreset and written out. viaLink selects which
// address packet both calls use.
void CRoutingPage::SendApply(bool viaLink) {
    update();
    UpdateData(true);
    if (!OpenLink())
        return;
    const uint8_t* packet = viaLink ? LinkPacket() : Packet();
    const int ready = DeviceCall([&] { return TcTestNodeReady(packet); });
    if (ready == Err_Basic_Mode)
        return;
    if (ready != Err_None) {
        ShowMessage(PageMsg(1), MsgIcon::Stop);
        return;
    }
    // Has to come before ComposePS, as must the EQ loop below, or the block would carry values
    // older than the controls show.
    TakeOutputControls(true);
    for (int i = 0; i < Inputs(); ++i)
        m_TmpPreset.InPort[i] =
            static_cast<uint8_t>((m_TmpPreset.InPort[i] & ~0x07) | (m_iEQ[i] & 0x07));
    std::vector<uint8_t> buffer(kAvSettingBufferSize, 0);
    ComposePS(0, buffer.data());
    // One try only, so the block is not sent a second time. With the Basic-mode box off as well,
    // any failure ends in the single message below.
    const DeviceCallRule once{.iTries = 1, .bShowBasicMode = false};
    if (DeviceCall([&] { return TcSetAVSetting(packet, buffer.data(), AvLength()); }, once) !=
        Err_None)
        ShowMessage(PageMsg(13), MsgIcon::Stop);
}

} // namespace orv
