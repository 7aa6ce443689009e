// The schedule page's device clock: Get, Set, Sync, the pickers, the live clock that counts on
// once a second from the last read, and the current-time marker on the week bars. The clock is
// the one of the device on the link (no address packet).
#include "link/common.h"
#include "link/tuningcontrol.h"
#include "pages/schedulepage.h"
#include "pages/scheduletexts.h"
#include "pages/weekbars.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "session/devicecall.h"
#include "session/deviceclock.h"
#include "session/pagecontext.h"
#include "topology/core/node.h"
#include "widgets/controlid.h"

#include <QDateEdit>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace orv {

namespace {

const char* Msg(int row) {
    return GetPlainText(g_ScheduleMsg, row, g_bLanguage);
}

// A read starts from 2000-01-01 00:00:00, which is what a failed Get leaves.
SystemTime ClockZero() {
    SystemTime t;
    t.year = 2000;
    t.month = 1;
    t.day = 1;
    return t;
}

// A device answer that is no time counts as a failed read.
int ReadClockOnce(const uint8_t* address, SystemTime* t) {
    SystemTime read = ClockZero();
    int rc = TcGetRtcDateTime(address, &read);
    if (rc == Err_None && !IsValidRtc(read))
        rc = Err_Invalid_Response;
    if (rc == Err_None)
        *t = read;
    return rc;
}

int ReadClockTwice(const uint8_t* address, SystemTime* t) {
    return DeviceCall([&] { return ReadClockOnce(address, t); }, {.bShowBasicMode = false});
}

} // namespace

void CSchedulePage::ShowClock(const SystemTime& t) {
    auto* date = Control<QDateEdit>(this, 1185);
    auto* time = Control<QTimeEdit>(this, 1182);
    const QSignalBlocker b1(date);
    const QSignalBlocker b2(time);
    date->setDate(QDate(t.year, t.month, t.day));
    time->setTime(QTime(t.hour, t.minute, t.second));
}

SystemTime CSchedulePage::PickedTime() const {
    auto* self = const_cast<CSchedulePage*>(this);
    const QDate date = Control<QDateEdit>(self, 1185)->date();
    const QTime time = Control<QTimeEdit>(self, 1182)->time();
    SystemTime t;
    t.year = static_cast<uint16_t>(date.year());
    t.month = static_cast<uint16_t>(date.month());
    t.day = static_cast<uint16_t>(date.day());
    t.dayOfWeek = static_cast<uint16_t>(date.dayOfWeek() % 7);
    t.hour = static_cast<uint16_t>(time.hour());
    t.minute = static_cast<uint16_t>(time.minute());
    t.second = static_cast<uint16_t>(time.second());
    return t;
}

int CSchedulePage::ReadDeviceClock(SystemTime* out) {
    *out = ClockZero();
    if (ReadClockTwice(Address(), out) != Err_None) {
        ShowMessage(Msg(4), MsgIcon::Stop);
        m_bClockRunning = 1;
        return 0;
    }
    ShowClock(*out);
    m_dwClockTick = m_dwDisplayTick = TickMs64();
    m_bClockRunning = 1;
    return 1;
}

void CSchedulePage::OnGetTime() {
    if (m_pContext->Busy())
        return;
    SystemTime read = ClockZero();
    if (ReadClockTwice(Address(), &read) != Err_None) {
        ShowMessage(Msg(4), MsgIcon::Stop);
        m_bClockRunning = 1;
        m_Systime = ClockZero();
        return;
    }
    const uint64_t now = TickMs64();
    // More than a second later the device must have counted on.
    if (now - m_dwLastTickCount > 1100 && RtcSeconds(read) == RtcSeconds(m_Systime))
        ShowMessage(Msg(2), MsgIcon::Stop);
    m_dwLastTickCount = now;
    m_Systime = read;
    ShowClock(m_Systime);
    m_dwClockTick = m_dwDisplayTick = TickMs64();
    m_bClockRunning = 1;
}

// Sends m_Systime and reads it back; 1 when the device holds it.
int CSchedulePage::SetDeviceClock() {
    m_dwLastTickCount = TickMs64();
    const int rc = DeviceCall([&] { return TcSetRtcDateTime(Address(), m_Systime); },
                              {.bShowBasicMode = false});
    if (rc != Err_None) {
        ShowMessage(Msg(5), MsgIcon::Stop);
        m_bClockRunning = 1;
        return 0;
    }
    SystemTime back = ClockZero();
    if (ReadClockOnce(Address(), &back) != Err_None) {
        ShowMessage(Msg(4), MsgIcon::Stop);
        return 0;
    }
    if (!ClockReadBackAccepted(m_Systime, back)) {
        ShowMessage(Msg(2), MsgIcon::Stop);
        return 0;
    }
    m_dwClockTick = m_dwDisplayTick = TickMs64();
    m_bClockRunning = 1;
    ORV_TRACE("\r\nm_Systime.Wsecond = %d, m_dwLastTickCount= %llu\r\n", m_Systime.second,
              static_cast<unsigned long long>(m_dwLastTickCount));
    return 1;
}

void CSchedulePage::OnSetTime() {
    if (m_pContext->Busy())
        return;
    m_Systime = PickedTime();
    SetDeviceClock();
}

void CSchedulePage::OnSync() {
    if (m_pContext->Busy())
        return;
    // Only the device's clock is set: the PC's is read, never changed.
    m_Systime = GetLocalTimeSource().Now();
    if (SetDeviceClock())
        ShowClock(m_Systime);
}

void CSchedulePage::OnDateChange() {
    m_bClockRunning = 0;
    const SystemTime picked = PickedTime();
    m_Systime.year = picked.year;
    m_Systime.month = picked.month;
    m_Systime.dayOfWeek = picked.dayOfWeek;
    m_Systime.day = picked.day;
    m_bClockRunning = 1;
}

void CSchedulePage::OnTimeChange() {
    // The edited time waits for Set: the live clock stays stopped until a read, Set or Sync.
    m_bClockRunning = 0;
    const SystemTime picked = PickedTime();
    m_Systime.hour = picked.hour;
    m_Systime.minute = picked.minute;
    m_Systime.second = picked.second;
    m_Systime.milliseconds = 0;
}

void CSchedulePage::OnTimer() {
    const CTuningNode* node = m_pContext->PageNode();
    if (node && !(node->m_NodeDescX.wFeatureFlags & kFeatureClock))
        return;
    const uint64_t now = TickMs64();
    if (!m_bClockRunning || m_pContext->Busy() || now - m_dwDisplayTick <= 900)
        return;
    m_dwDisplayTick = now;
    const LiveClockTime live = ExtrapolateClock(m_Systime, now - m_dwClockTick);
    if (!live.bPastMidnight) {
        ShowClock(live.shown);
        DrawTimeMarker(live.shown);
        return;
    }
    // Past midnight the date changes: the device says what it is now.
    SystemTime read = m_Systime;
    const int rc = DeviceCall(
        [&] {
            const int r = ReadClockOnce(Address(), &read);
            if (r == Err_Failed)
                m_bClockRunning = 0;
            return r;
        },
        {.bRetryOn255 = true, .bShowBasicMode = false});
    if (rc != Err_None)
        return;
    m_Systime = read;
    m_dwClockTick = m_dwDisplayTick = TickMs64();
    m_bClockRunning = 1;
    ShowClock(m_Systime);
    DrawTimeMarker(m_Systime);
}

void CSchedulePage::DrawTimeMarker(const SystemTime& t) {
    if (t.dayOfWeek == m_wMarkerDay && t.hour == m_wMarkerHour && t.minute == m_wMarkerMinute)
        return;
    ORV_TRACE("Systime wHour = %d, wMinute = %d, wSecond = %d\r\n", t.hour, t.minute, t.second);
    m_pBars->SetMarker(t.dayOfWeek, t.hour, t.minute);
    m_wMarkerDay = t.dayOfWeek;
    m_wMarkerHour = t.hour;
    m_wMarkerMinute = t.minute;
}

} // namespace orv
