// The tools page's clock calibration: Start, End with the ppm rule, the once-a-second display
// of both clocks, Pause and the automatic/manual choice. The PC clock is only read: Start waits
// for the PC's next whole second and gives that time to the device, which measures the same as
// setting both clocks to it.
#include "link/common.h"
#include "link/tuningcontrol.h"
#include "pages/scheduletexts.h"
#include "pages/toolspage.h"
#include "platform/trace.h"
#include "session/devicecall.h"
#include "session/deviceclock.h"
#include "session/pagecontext.h"
#include "settings/core/settingsrecord.h"
#include "widgets/controlid.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTimer>

namespace orv {

namespace {

// A clock read of the device; an answer that is no time is a failed read.
int ReadDeviceTime(const uint8_t* packet, SystemTime* t) {
    // Read into a local first, so *t changes only when the whole read has succeeded and the
    // caller's time is never half right.
    SystemTime read;
    int rc = TcGetRtcDateTime(packet, &read);
    if (rc == Err_None && !IsValidRtc(read))
        rc = Err_Invalid_Response;
    if (rc == Err_None)
        *t = read;
    return rc;
}

SystemTime PcNow() {
    return GetLocalTimeSource().Now();
}

} // namespace

// Calling start on a running QTimer would begin its second anew, hence the test. Before the
// controls are made there is no timer and nothing happens.
void CToolsPage::StartCalibTimer() {
    if (m_pCalibTimer && !m_pCalibTimer->isActive())
        m_pCalibTimer->start();
}

void CToolsPage::StopCalibTimer() {
    if (m_pCalibTimer)
        m_pCalibTimer->stop();
}

// The PC time is read again after the wait, so a late wake-up doesn't matter as long as the second
// hasn't changed. At 10:00:05.300 it waits for 10:00:06 and sends that with zero milliseconds.
int CToolsPage::SetDeviceToNextPcSecond(const uint8_t* packet) {
    DelayMs(MsToNextWholeSecond(PcNow()));
    SystemTime t = PcNow();
    t.milliseconds = 0;
    return TcSetRtcDateTime(packet, t);
}

void CToolsPage::OnStartCalibration() {
    if (m_pContext->Busy())
        return;
    const uint8_t* packet = Packet();
    // Twice, as the device takes the first set after a mode switch late.
    int rc = DeviceCall([&] {
        int r = SetDeviceToNextPcSecond(packet);
        // Runs only after a first set that worked, and waits for a further whole second.
        if (r == Err_None)
            r = SetDeviceToNextPcSecond(packet);
        return r;
    });
    if (rc == Err_Basic_Mode)
        return;
    if (rc != Err_None) {
        ShowMessage(LocalText(g_LinkErr, 5), MsgIcon::Stop);
        return;
    }
    SystemTime device;
    // The device's time is read back and the PC's taken right after it, so the two start stamps
    // belong to the same moment, as the two end readings do.
    rc = DeviceCall([&] { return ReadDeviceTime(packet, &device); }, {.bShowBasicMode = false});
    if (rc != Err_None) {
        ShowMessage(LocalText(g_ToolsMsg, 3), MsgIcon::Stop);
        m_bCalibDisplay = 0;
        return;
    }
    const SystemTime pc = PcNow();
    TraceSystemTime("Device", device);
    TraceSystemTime("PC    ", pc);
    // Kept in the settings and not in the page, so ReadDevice can show the start times again and
    // OnEndCalibration can still use them when the page is opened anew.
    g_Setting.CalibPcStart = ToCalibStamp(pc);
    g_Setting.CalibDeviceStart = ToCalibStamp(device);
    ShowTime(1286, 1287, device);
    ShowTime(1276, 1277, pc);
    if (!CalibTimerRunning()) {
        StartCalibTimer();
        m_bCalibDisplay = 1;
    }
    // Running whether or not the display was already on, so a restart finds it.
    g_Setting.OptionFlags |= kOptionCalibrating;
    SetStartEnd(false, true);
}

// OnEndCalibration comes here on each way out after its busy test. A failed read or too short a
// span therefore ends the calibration too, and the user has to start afresh.
void CToolsPage::EndCalibration() {
    g_Setting.OptionFlags &= static_cast<uint8_t>(~kOptionCalibrating);
    m_bCalibDisplay = 0;
    StopCalibTimer();
    SetStartEnd(true, false);
}

void CToolsPage::OnEndCalibration() {
    if (m_pContext->Busy())
        return;
    const uint8_t* packet = Packet();
    SystemTime device;
    const int rc =
        DeviceCall([&] { return ReadDeviceTime(packet, &device); }, {.bShowBasicMode = false});
    if (rc != Err_None) {
        ShowMessage(LocalText(g_ToolsMsg, 3), MsgIcon::Stop);
        EndCalibration();
        return;
    }
    const SystemTime pc = PcNow();
    TraceSystemTime("Device end", device);
    TraceSystemTime("PC     end", pc);
    ShowTime(1288, 1289, device);
    ShowTime(1284, 1285, pc);

    // The sums are in whole seconds, which is why the span matters: one second in 4 hours (14400
    // s) is about 69 ppm, in 24 hours about 12 ppm.
    const int64_t devStart = CalibStampSeconds(g_Setting.CalibDeviceStart);
    const int64_t pcStart = CalibStampSeconds(g_Setting.CalibPcStart);
    const int64_t devEnd = RtcSeconds(device);
    const int64_t pcEnd = RtcSeconds(pc);
    // Judged by the PC's clock alone, since the device's clock is the one being measured, and
    // before the ppm is worked out.
    if (!CalibrationLongEnough(pcStart, pcEnd)) {
        ShowMessage(LocalText(g_ToolsMsg, 13), MsgIcon::Stop);
        EndCalibration();
        return;
    }
    ORV_TRACE("\r\n\r\n");
    // The casts match %ld, as int64_t is not a long on each platform.
    ORV_TRACE("RTC- Dev: %ld, PC; %ld\r\n", static_cast<long>(devEnd - devStart),
              static_cast<long>(pcEnd - pcStart));
    const float ppm = CalibrationPpm(devStart, pcStart, devEnd, pcEnd);
    ORV_TRACE("RTC- Clock tolerance = %f ppm\r\n", static_cast<double>(ppm));

    // An accurate clock only gets a message. Otherwise the user is asked first, and nothing is
    // sent unless the answer is OK.
    const CalibVerdict verdict = JudgeCalibration(ppm);
    if (verdict == CalibVerdict::Accurate) {
        ShowMessage(LocalText(g_ToolsMsg, 10), MsgIcon::Information);
    } else if (ShowMessageF(MsgIcon::None, MsgButtons::OkCancel,
                            LocalText(g_ToolsMsg, verdict == CalibVerdict::Faster ? 11 : 9),
                            static_cast<double>(ppm)) == MsgResult::Ok) {
        // The measured ppm becomes the digital byte and the analog one is set to 0, which replaces
        // what was chosen by hand before.
        if (TcSetRtcCompensation(packet, CompensationByte(ppm), 0) == Err_None)
            ShowMessage(LocalText(g_ToolsMsg, 8), MsgIcon::Information);
        else
            ShowMessage(LocalText(g_ToolsMsg, 6), MsgIcon::Stop);
    }
    EndCalibration();
}

void CToolsPage::OnTimer() {
    if (!m_bCalibDisplay || m_pContext->Busy())
        return;
    // Shown before the device is asked, so the PC's time moves on even when the device doesn't
    // answer. Errors other than Err_Failed just skip this reading.
    ShowTime(1284, 1285, PcNow());
    SystemTime device;
    const int rc =
        DeviceCall([&] { return ReadDeviceTime(nullptr, &device); }, {.bShowBasicMode = false});
    if (rc == Err_None)
        ShowTime(1288, 1289, device);
    else if (rc == Err_Failed)
        m_bCalibDisplay = 0; // the display stops; the timer keeps running
}

void CToolsPage::OnPauseUpdate() {
    // Takes the check box into m_bPauseUpdate; the flag in the settings then keeps the choice for
    // the next opening.
    ReadControls();
    if (m_bPauseUpdate)
        g_Setting.OptionFlags |= kOptionTimePaused;
    else
        g_Setting.OptionFlags &= static_cast<uint8_t>(~kOptionTimePaused);
    if (m_bPauseUpdate) {
        StopCalibTimer();
        m_bCalibDisplay = 0;
    } else if (!CalibTimerRunning()) {
        StartCalibTimer();
        m_bCalibDisplay = 1;
    }
}

void CToolsPage::OnAutoCalibration() {
    g_Setting.OptionFlags &= static_cast<uint8_t>(~kOptionManualCalib);
    FindControl(this, 1363)->setEnabled(true);
    // Enables Start and End together, as both are in the group, so SetStartEnd has to come
    // afterwards to leave only the fitting one enabled.
    EnableAutoGroup(true);
    EnableManualGroup(false);
    if (!(g_Setting.OptionFlags & kOptionCalibrating)) {
        SetStartEnd(true, false);
        StopCalibTimer();
        m_bCalibDisplay = 0;
        return;
    }
    // A calibration that is under way goes on while paused; only the display and its timer rest.
    if (!(g_Setting.OptionFlags & kOptionTimePaused)) {
        StartCalibTimer();
        m_bCalibDisplay = 1;
    } else if (CalibTimerRunning()) {
        StopCalibTimer();
        m_bCalibDisplay = 0;
    }
    SetStartEnd(false, true);
}

void CToolsPage::OnManualCalibration() {
    // The click has already moved the radio buttons when this runs, so a refusal has to set both
    // back. The manual flag and the groups are still untouched at this point.
    if (g_Setting.OptionFlags & kOptionCalibrating) {
        ShowMessage(LocalText(g_ToolsMsg, 5), MsgIcon::Information);
        Control<QRadioButton>(this, 1221)->setChecked(true);
        Control<QRadioButton>(this, 1279)->setChecked(false);
        return;
    }
    g_Setting.OptionFlags |= kOptionManualCalib;
    EnableAutoGroup(false);
    EnableManualGroup(true);
    StopCalibTimer();
    m_bCalibDisplay = 0;
    SetStartEnd(false, false);
}

} // namespace orv
