// The schedule page's editing and storing actions and the mouse on the week bars.
#include "link/common.h"
#include "link/tuningcontrol.h"
#include "pages/schedulepage.h"
#include "pages/scheduletexts.h"
#include "pages/weekbars.h"
#include "platform/trace.h"
#include "session/devicecall.h"
#include "session/devicesession.h"
#include "session/pagecontext.h"
#include "session/pagetext.h"
#include "topology/core/node.h"
#include "widgets/colorref.h"
#include "widgets/controlid.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace orv {

namespace {

// Cells are numbered day by day, four slots each. Day 2, slot 1 is cell 9, so its time control is
// 1132 and its preset control 1162.
constexpr int kTimeCellBase = 1123;
constexpr int kPresetCellBase = 1153;
constexpr int kSlotMenuCommand = 4097;

const char* Msg(int row) {
    return GetPlainText(g_ScheduleMsg, row, g_bLanguage);
}

// Tries of a schedule action: any code but 128 tries again, 255 stops, no Basic-mode box.
DeviceCallRule Tries(int n) {
    return {.iTries = n, .bShowBasicMode = false};
}

// Schedule 3 has bit 0x08: switching it on turns mask 0x05 into 0x0D. Indexes outside 0 to 7 have
// no bit and are ignored.
void SetMaskBit(CDeviceSession& session, int schedule, bool on) {
    if (schedule < 0 || schedule > 7)
        return;
    const uint8_t bit = static_cast<uint8_t>(1u << schedule);
    session.m_bScheduleEnableMask =
        on ? (session.m_bScheduleEnableMask | bit) : (session.m_bScheduleEnableMask & ~bit);
}

} // namespace

void CSchedulePage::OnEnabled() {
    ReadControls();
}

void CSchedulePage::OnSelchangeDays() {
    ReadControls();
}

// Copies the edited slots into every day of the selection, in m_bTmpTimeTable only. The device
// sees them when a save follows.
void CSchedulePage::OnApply() {
    ReadControls();
    int hour[kScheduleSlots];
    int minute[kScheduleSlots];
    for (int s = 0; s < kScheduleSlots; ++s) {
        const QTime t = Control<QTimeEdit>(this, 1093 + s)->time();
        hour[s] = t.hour();
        minute[s] = t.minute();
    }
    // A nonzero k is the number, counted from 1, of the slot that is out of order with the next.
    // The table is then left untouched for all days.
    if (const int k = CheckTimeOrder(hour, minute)) {
        ShowMessageF(MsgIcon::Stop, MsgButtons::Ok, Msg(3), k, k + 1);
    } else {
        for (int d : DaysOfSelection(m_iDaySelect))
            for (int s = 0; s < kScheduleSlots; ++s) {
                // Each slot is three bytes: hour, minute, preset index. 08:30 with preset index 2
                // is stored as 8, 30, 2.
                m_bTmpTimeTable.b[d][s][0] = static_cast<uint8_t>(hour[s]);
                m_bTmpTimeTable.b[d][s][1] = static_cast<uint8_t>(minute[s]);
                m_bTmpTimeTable.b[d][s][2] = static_cast<uint8_t>(m_iSlotPreset[s]);
                ORV_TRACE("ABC- Hr:%02d  Min:%02d\r\n", hour[s], minute[s]);
            }
    }
    m_iShownDay = FirstDayOfSelection(m_iDaySelect);
    RefreshUI(nullptr, 0);
}

// Restores the time table alone; the enabled state and the chosen schedule stay as they are.
void CSchedulePage::OnUndo() {
    m_bTmpTimeTable = m_bPrevTimeTable;
    RefreshUI(nullptr, 0);
}

// Reads schedule m_iSchedule from the device and makes it both the edited table and the one Undo
// returns to. The answer goes into locals first, so a failed read changes no member. Edits not yet
// saved are replaced on success.
bool CSchedulePage::AcquireShownSchedule() {
    uint8_t enabled = 0;
    TimeTable table;
    const int rc = DeviceCall(
        [&] {
            return TcAcquireSchedule(Address(), static_cast<uint8_t>(m_iSchedule), &enabled,
                                     table.Bytes(), kScheduleTableSize);
        },
        Tries(2));
    if (rc != Err_None) {
        ShowMessage(Msg(7), MsgIcon::Stop);
        return false;
    }
    m_bTmpTimeTable = m_bPrevTimeTable = table;
    m_bEnabled = enabled;
    SetMaskBit(m_pContext->Session(), m_iSchedule, enabled != 0);
    RefreshUI(nullptr, 0);
    return true;
}

void CSchedulePage::OnSelchangeSchedule() {
    // A choice that cannot be read leaves the schedule shown before it selected.
    const int shown = m_iSchedule;
    // Overwrites m_iSchedule with the new choice, which is why the old one was kept above.
    ReadControls();
    update();
    // When the page is busy, the read is not even started and the choice goes back in the same
    // way.
    if (m_pContext->Busy() || !AcquireShownSchedule()) {
        m_iSchedule = shown;
        WriteControls();
    }
}

void CSchedulePage::OnSave() {
    if (m_pContext->Busy())
        return;
    // Brings the schedule number and enabled state up to date before they are sent.
    ReadControls();
    m_bPrevTimeTable = m_bTmpTimeTable;
    const int rc = DeviceCall(
        [&] {
            return TcSaveSchedule(Address(), static_cast<uint8_t>(m_iSchedule),
                                  static_cast<uint8_t>(m_bEnabled), m_bTmpTimeTable.Bytes(),
                                  kScheduleTableSize);
        },
        Tries(2));
    if (rc != Err_None) {
        ShowMessage(Msg(9), MsgIcon::Stop);
        return;
    }
    auto* combo = Control<QComboBox>(this, 1529);
    {
        // setCurrentIndex would otherwise signal a new selection, and a selection change reads the
        // schedule from the device again.
        const QSignalBlocker block(combo);
        if (m_iSchedule < combo->count()) {
            combo->setItemText(m_iSchedule, ScheduleRowText(m_iSchedule, m_bEnabled != 0));
            combo->setCurrentIndex(m_iSchedule);
        }
    }
    SetMaskBit(m_pContext->Session(), m_iSchedule, m_bEnabled != 0);
    // Only an enabled schedule can be offered for recall; a disabled one is just reported as
    // saved.
    if (m_bEnabled) {
        if (ShowMessageF(MsgIcon::Question, MsgButtons::OkCancel, Msg(10), m_iSchedule + 1) ==
            MsgResult::Ok)
            OnRecall();
        else
            ShowMessageF(MsgIcon::Information, MsgButtons::Ok, Msg(11), m_iSchedule + 1);
    } else {
        ShowMessageF(MsgIcon::Information, MsgButtons::Ok, Msg(12), m_iSchedule + 1);
    }
}

// Writes the edited table under another schedule number. The dialog supplies the target, the
// target's present content is read to see whether anything would be overwritten, and only then is
// the table sent.
void CSchedulePage::OnSaveAs() {
    if (m_pContext->Busy())
        return;
    // Must be set before the dialog runs, because its list of schedules is filled from it.
    m_pContext->Session().m_bSaveAsKind = 1;
    if (!m_runSaveAs || !m_runSaveAs(*this))
        return;
    CTuningNode* node = m_pContext->PageNode();
    const uint8_t* packet = node ? node->m_bAddressPacket : nullptr;
    // Taken after the dialog, which writes m_iSaveAsTarget when the user confirms.
    const uint8_t target = static_cast<uint8_t>(m_iSaveAsTarget);
    uint8_t enabled = 0;
    TimeTable existing;
    int rc = DeviceCall(
        [&] {
            return TcAcquireSchedule(packet, target, &enabled, existing.Bytes(),
                                     kScheduleTableSize);
        },
        Tries(2));
    // If the target cannot be read, nothing is written, since it is unknown what would be lost.
    if (rc != Err_None) {
        ShowMessage(Msg(7), MsgIcon::Stop);
        return;
    }
    if (!existing.IsEmpty() &&
        ShowMessage(Msg(8), MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    // Done again after the dialog and the question, just before the values go out.
    ReadControls();
    rc = DeviceCall(
        [&] {
            return TcSaveSchedule(packet, target, static_cast<uint8_t>(m_bEnabled),
                                  m_bTmpTimeTable.Bytes(), kScheduleTableSize);
        },
        Tries(2));
    if (rc != Err_None) {
        ShowMessage(Msg(9), MsgIcon::Stop);
        return;
    }
    auto* combo = Control<QComboBox>(this, 1529);
    if (target < combo->count()) {
        const QSignalBlocker block(combo);
        combo->setItemText(target, ScheduleRowText(target, m_bEnabled != 0));
        SetMaskBit(m_pContext->Session(), target, m_bEnabled != 0);
        combo->setCurrentIndex(target);
        // The page now shows the schedule it just wrote.
        m_iSchedule = target;
    }
    // Undo now returns to the table just stored, so this waits until the device has accepted it.
    m_bPrevTimeTable = m_bTmpTimeTable;
    ShowMessage(PageMsg(6), MsgIcon::Information);
}

// Asks the device to recall the chosen schedule, notes it as the power-on schedule, and reads it
// back to report whether it is enabled.
void CSchedulePage::OnRecall() {
    if (m_pContext->Busy())
        return;
    ReadControls();
    CTuningNode* node = m_pContext->PageNode();
    const uint8_t* packet = node ? node->m_bAddressPacket : nullptr;
    const int rc = DeviceCall(
        [&] { return TcRecallSchedule(packet, static_cast<uint8_t>(m_iSchedule)); }, Tries(4));
    if (rc != Err_None) {
        ShowMessage(Msg(6), MsgIcon::Stop);
        return;
    }
    CDeviceSession& session = m_pContext->Session();
    session.m_bPowerOnSchedule = static_cast<uint8_t>(m_iSchedule);
    // Refreshes this schedule's bit in the enable mask, which the test below relies on. A failed
    // read shows its own message and the bit keeps its earlier value.
    AcquireShownSchedule();
    const int powerOn = session.m_bPowerOnSchedule;
    // The limit of 8 matches the bits SetMaskBit can set. With mask 0x04 and schedule 2, the
    // shifted bit is 1 and message 0 is shown.
    const bool enabled = powerOn < 8 && ((session.m_bScheduleEnableMask >> powerOn) & 1);
    ShowMessageF(MsgIcon::Information, MsgButtons::Ok, Msg(enabled ? 0 : 1), powerOn + 1);
}

void CSchedulePage::OnDayClicked(int day) {
    ORV_TRACE("iDay=%d clicked\r\n", day);
    m_iShownDay = day;
    m_iDaySelect = day;
    auto* days = Control<QComboBox>(this, 1151);
    // The members and the slots are set here directly, so the box must not report its new index as
    // a user's choice.
    const QSignalBlocker block(days);
    days->setCurrentIndex(day);
    ShowSlotsOfDay(day);
}

void CSchedulePage::ClearCellOutlines() {
    for (int i = 0; i < kScheduleDays * kScheduleSlots; ++i) {
        FindControl(this, kTimeCellBase + i)->setStyleSheet(QString());
        FindControl(this, kPresetCellBase + i)->setStyleSheet(QString());
    }
}

void CSchedulePage::HighlightSlotCells(DaySegment segment, bool on) {
    // An empty style sheet takes the outline off again.
    const QString style = on ? QString("border: 1px solid %1;")
                                   .arg(ColorFromRef(kSegmentFrameColour[segment.segment]).name())
                             : QString();
    // A segment of the bar lies between two slots, so both the slot that begins it and the one
    // that ends it are outlined, each in its time and preset cells.
    for (DaySlot slot : {SlotBeginningSegment(segment), SlotEndingSegment(segment)}) {
        const int cell = 4 * slot.day + slot.slot;
        FindControl(this, kTimeCellBase + cell)->setStyleSheet(style);
        FindControl(this, kPresetCellBase + cell)->setStyleSheet(style);
    }
}

void CSchedulePage::OnHoverChanged(int day, int segment) {
    if (!m_pContext->PageNode())
        return;
    // Clears all cells, not just the last segment's, so no outline remains when the pointer moves
    // on or leaves the bars. A negative day means it has left.
    ClearCellOutlines();
    m_iLastDay = day;
    m_iLastTime = segment;
    if (day < 0)
        return;
    const DaySegment here{day, segment};
    HighlightSlotCells(here, true);
    const DaySegment twin = TwinSegment(here);
    // The twin is outlined with it; a negative day says the segment has none.
    if (twin.day >= 0)
        HighlightSlotCells(twin, true);
}

void CSchedulePage::ShowSlotMenu(int day, int segment, const QPoint& globalPos) {
    const auto span = FindPresetSpan(m_bTmpTimeTable, PresetCount(), {day, segment});
    if (!span) {
        ORV_TRACE("ERROR ! can't find valid preset in time table\r\n");
        return;
    }
    // popup returns while the menu is still open, so the menu cannot be deleted at the end of this
    // method. The previous one goes here instead, and deleting null on the first use does nothing.
    delete m_pSlotMenu;
    m_pSlotMenu = new QMenu(this);
    const char* dayNames[kScheduleDays];
    // The day names are consecutive rows of the text table: day 0 is row 24 and day 6 is row 30.
    for (int d = 0; d < kScheduleDays; ++d)
        dayNames[d] = LocalText(g_ScheduleText, 24 + d);
    QAction* item = m_pSlotMenu->addAction(QString::fromStdString(PresetSpanText(
        LocalText(g_ScheduleText, 38), m_bTmpTimeTable, *span, dayNames, g_bLanguage)));
    item->setData(kSlotMenuCommand);
    // Opens the menu 200 pixels left of the given point and 30 below it: (500, 100) becomes (300,
    // 130).
    m_pSlotMenu->popup(globalPos + QPoint(-200, 30));
}

} // namespace orv
