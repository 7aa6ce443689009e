// The schedule page: its controls, its opening and its refresh. The editing and storing actions
// are in scheduleactions.cpp, the clock group in scheduleclock.cpp.
#include "pages/schedulepage.h"

#include "link/common.h"
#include "link/tuningcontrol.h"
#include "pages/clockicons.h"
#include "pages/matrixsync.h"
#include "pages/saveas.h"
#include "pages/scheduletexts.h"
#include "pages/weekbars.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "session/bootloaderreason.h"
#include "session/devicecall.h"
#include "session/deviceclock.h"
#include "session/devicesession.h"
#include "session/pagecontext.h"
#include "session/pagetext.h"
#include "session/productkind.h"
#include "session/samedevice.h"
#include "topology/core/node.h"
#include "widgets/busygate.h"
#include "widgets/colorbutton.h"
#include "widgets/combotips.h"
#include "widgets/controlid.h"
#include "widgets/controltable.h"
#include "widgets/stylefit.h"
#include "widgets/tooltipstyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QTimer>

#include <vector>

namespace orv {

namespace {

// The page's kinds: the shared ones and its own pickers and bars. Rows carry their caption's key
// in g_ScheduleText (0: none or set at run time); SetTexts puts the captions on.
namespace Kind {
constexpr CtlKind Label = CtlKind::Label;
constexpr CtlKind Button = CtlKind::Button;
constexpr CtlKind Check = CtlKind::Check;
constexpr CtlKind Combo = CtlKind::Combo;
constexpr CtlKind Icon = CtlKind::Icon;
constexpr CtlKind Group = CtlKind::Group;
// OwnKind marks the widgets that the make hook in CreateControls builds itself; for the shared
// kinds that hook returns null and leaves the work to BuildControls.
constexpr CtlKind TimePicker = OwnKind(0);
constexpr CtlKind DatePicker = OwnKind(1);
constexpr CtlKind Bars = OwnKind(2);
} // namespace Kind

constexpr int kPageWidth = 780;
constexpr int kPageHeight = 664;
constexpr int kBarsGroupId = 1406;
constexpr int kBarsId = 1375;
// A cell's id is its base plus 4 * day + slot, so day 2, slot 1 has its time in 1123 + 9 = 1132
// and its preset in 1153 + 9 = 1162. With 28 cells the time ids end at 1150, just below the day
// combo's 1151.
constexpr int kTimeCellBase = 1123;
constexpr int kPresetCellBase = 1153;
constexpr int kLegendBase = 190; // the swatches beside "Time 1".."Time 4"
constexpr int kReasonId = 1394;  // under the page: why it is greyed, when it is

// Builds the layout as rows of id, kind, x, y, width, height and caption key, in unscaled pixels;
// CreateControls passes the scaling function along with them. SetTexts walks the same rows again
// to put the captions on, so both calls have to get the same ids and kinds.
std::vector<ControlRow> ControlTable() {
    std::vector<ControlRow> rows = {
        {kBarsGroupId, Kind::Group, 8, 382, 764, 250, 0},
        {1529, Kind::Combo, 8, 8, 180, 24, 0},
        {1017, Kind::Check, 196, 10, 84, 20, 9},
        {1057, Kind::Button, 284, 7, 76, 26, 4},
        {1562, Kind::Button, 366, 7, 76, 26, 5},
        {1563, Kind::Button, 448, 7, 76, 26, 6},
        {1189, Kind::Label, 536, 10, 236, 20, 0},
        {1318, Kind::Icon, 8, 42, 24, 24, 0},
        {1185, Kind::DatePicker, 40, 42, 136, 24, 0},
        {1182, Kind::TimePicker, 182, 42, 110, 24, 0},
        {1183, Kind::Button, 300, 41, 70, 26, 1},
        {1184, Kind::Button, 376, 41, 70, 26, 2},
        {1187, Kind::Button, 452, 41, 70, 26, 3},
        {1272, Kind::Icon, 530, 42, 24, 24, 0},
        {1697, Kind::Label, 196, 80, 120, 18, 15},
        {1349, Kind::Label, 396, 100, 320, 20, 16},
        {1151, Kind::Combo, 396, 124, 160, 24, 0},
        {1018, Kind::Button, 396, 156, 80, 26, 7},
        {1236, Kind::Button, 484, 156, 80, 26, 8},
        {1344, Kind::Label, 8, 212, 200, 18, 10},
        {kBarsId, Kind::Bars, 56, 398, 708, 228, 0},
        {kReasonId, Kind::Label, 8, 640, 764, 18, 0},
    };
    // One line per start time, 28 pixels apart: swatch, caption, time picker and preset combo. The
    // last slot, s = 3, sits at y = 184 and takes caption key 14.
    for (int s = 0; s < kScheduleSlots; ++s) {
        const int y = 100 + 28 * s;
        rows.push_back({kLegendBase + s, Kind::Icon, 8, y + 5, 14, 14, 0});
        rows.push_back({1345 + s, Kind::Label, 26, y + 2, 60, 20, 11 + s});
        rows.push_back({1093 + s, Kind::TimePicker, 90, y, 100, 24, 0});
        rows.push_back({2020 + s, Kind::Combo, 196, y, 180, 24, 0});
    }
    // One line per weekday, 20 pixels apart, with the slots in columns of 180 pixels. Day 6 lies
    // at y = 354 and ends at 372, ten pixels above the bars' group; slot 3 puts its time at x =
    // 592 and its preset at x = 690.
    for (int d = 0; d < kScheduleDays; ++d) {
        const int y = 234 + 20 * d;
        rows.push_back({1337 + d, Kind::Label, 8, y, 40, 18, 17 + d});
        for (int s = 0; s < kScheduleSlots; ++s) {
            rows.push_back({kTimeCellBase + 4 * d + s, Kind::Label, 52 + 180 * s, y, 96, 18, 0});
            rows.push_back({kPresetCellBase + 4 * d + s, Kind::Label, 150 + 180 * s, y, 70, 18, 0});
        }
        // The bars' day names sit beside their rows (the bars' ruler takes the first 22 pixels).
        rows.push_back({1253 + d, Kind::Label, 14, 420 + 29 * d + 6, 40, 18, 17 + d});
    }
    return rows;
}

// Tooltips: g_ScheduleTips keys 1..17 on these controls, in order.
constexpr int kTipIds[17] = {1183, 1184, 1187, 1057, 1562, 1563, 1093, 1094, 1095,
                             1096, 2020, 2021, 2022, 2023, 1018, 1151, 1236};

QString Text(int key) {
    return QString::fromUtf8(LocalText(g_ScheduleText, key));
}

} // namespace

// Sets up the minimum size and the save-as hook; the controls wait until OnInitDialog. A null
// context is accepted here and leaves the size unscaled.
CSchedulePage::CSchedulePage(QWidget* parent, IPageContext* context)
    : QWidget(parent), m_pContext(context) {
    setObjectName("SchedulePage");
    const int w = m_pContext ? m_pContext->ScaleByDpi(kPageWidth) : kPageWidth;
    const int h = m_pContext ? m_pContext->ScaleByDpi(kPageHeight) : kPageHeight;
    setMinimumSize(w, h);
    m_runSaveAs = [](CSchedulePage& page) { return RunScheduleSaveAs(page); };
}

// The timer is a child of the page, so QObject deletes it later. It is null if the page was never
// opened.
CSchedulePage::~CSchedulePage() {
    if (m_pClockTimer)
        m_pClockTimer->stop();
}

// Without a context this is 0, and the preset combos then hold nothing but their two word rows.
int CSchedulePage::PresetCount() const {
    return m_pContext ? m_pContext->Session().m_bPresetCount : 0;
}

bool CSchedulePage::ClockTimerRunning() const {
    return m_pClockTimer && m_pClockTimer->isActive();
}

// Turns the table into widgets, then does what the table cannot express: stacking order, pixmaps
// and the hidden reason line. OnInitDialog calls it once, before the steps that look controls up
// by id.
void CSchedulePage::CreateControls() {
    auto scale = [this](int v) { return m_pContext ? m_pContext->ScaleByDpi(v) : v; };
    ControlHooks hooks;
    hooks.make = [this](QWidget* page, const ControlRow& r, const QString&) -> QWidget* {
        if (r.kind == Kind::TimePicker) {
            auto* picker = new QTimeEdit(page);
            // The device clock's picker, 1182, asks for a different time format from the four slot
            // pickers.
            picker->setDisplayFormat(PickerTimeFormat(r.id == 1182));
            return picker;
        }
        if (r.kind == Kind::DatePicker) {
            auto* picker = new QDateEdit(page);
            picker->setDisplayFormat("yyyy-MM-dd ddd");
            picker->setCalendarPopup(true);
            return picker;
        }
        if (r.kind == Kind::Bars)
            return m_pBars = new CWeekBars(page);
        return nullptr;
    };
    hooks.tweak = [](QWidget* w, const ControlRow& r) {
        // The two id ranges cover the 7 * 4 = 28 time cells and 28 preset cells, so the table's
        // cells get a frame while captions and day names stay plain.
        const bool cell = (r.id >= kTimeCellBase && r.id < kTimeCellBase + 28) ||
                          (r.id >= kPresetCellBase && r.id < kPresetCellBase + 28);
        if (r.kind == Kind::Label && cell)
            static_cast<QLabel*>(w)->setFrameShape(QFrame::Panel);
        else if (r.kind == Kind::Combo) {
            static_cast<QComboBox*>(w)->setMaxVisibleItems(20);
            if (r.id >= 2020 && r.id < 2020 + kScheduleSlots)
                ShowWholeItemTexts(static_cast<QComboBox*>(w)); // preset aliases
        }
    };
    BuildControls(this, ControlTable(), scale, hooks);
    // The order of the two calls matters: the group is lowered last and so ends up beneath the
    // bars, which in turn lie beneath the day names. The other way round the group would be
    // stacked over the bars.
    m_pBars->lower();
    FindControl(this, kBarsGroupId)->lower();
    for (int s = 0; s < kScheduleSlots; ++s)
        Control<QLabel>(this, kLegendBase + s)->setPixmap(MakeSwatch(kSlotColour[s], scale(14)));
    Control<QLabel>(this, 1318)->setPixmap(MakeClockIcon().pixmap(scale(24)));
    FindControl(this, kReasonId)->hide();
    // From here on UpdatePresetName and RefreshUI may look controls up; before it they return at
    // once.
    m_bControlsMade = true;
}

// Has to run after SetTexts, which replaces the buttons, so that the marks land on the buttons
// that stay.
void CSchedulePage::MarkDeviceButtons() {
    // Recall, Save, Save As and the clock's Get, Set and Sync talk to the device: shown
    // disabled while a job runs.
    for (int id : {1057, 1562, 1563, 1183, 1184, 1187})
        MarkBusyRefused(FindControl(this, id));
}

// Runs after SetTexts because the captions help decide the sizes. expandedTo takes the larger
// value per direction, so the page cannot shrink: a minimum of 780 x 664 with a fit of 800 x 650
// gives 800 x 664.
void CSchedulePage::FitToStyle() {
    // Pickers, combo boxes and captions at least as large as the style and the language need;
    // the page grows with them.
    const int margin = m_pContext ? m_pContext->ScaleByDpi(8) : 8;
    setMinimumSize(minimumSize().expandedTo(FitControlsToStyle(this, margin)));
}

void CSchedulePage::SetTexts() {
    // Push buttons become colour buttons with the label font.
    const QFont font = FindControl(this, 1189)->font();
    // Labels with key 0 are skipped, as their text depends on the device or the table and is set
    // elsewhere, for example by ShowTable and RefreshUI.
    for (const ControlRow& r : ControlTable()) {
        QWidget* w = FindControl(this, r.id);
        switch (r.kind) {
        case Kind::Button:
            ReplaceButton(this, r.id, Text(r.textRow), font);
            break;
        case Kind::Label:
            if (r.textRow)
                static_cast<QLabel*>(w)->setText(Text(r.textRow));
            break;
        case Kind::Check:
            static_cast<QCheckBox*>(w)->setText(Text(r.textRow));
            break;
        default:
            break;
        }
    }
    // Tip keys count from 1 and the array from 0: i = 4 gives button 1562 the tip with key 5. The
    // widgets are looked up afresh here, after the buttons have been replaced.
    for (int i = 0; i < 17; ++i) {
        QWidget* w = FindControl(this, kTipIds[i]);
        w->setToolTip(QString::fromUtf8(LocalText(g_ScheduleTips, i + 1)));
        w->setToolTipDuration(5000);
    }
    UsePaleYellowTooltips(this);
    auto* days = Control<QComboBox>(this, 1151);
    days->clear();
    // Ten entries, keys 24 to 33, become indexes 0 to 9; ReadControls stores that index in
    // m_iDaySelect.
    for (int key = 24; key <= 33; ++key)
        days->addItem(Text(key));
    days->setCurrentIndex(0);
}

// Rows 0 to presets - 1 are the presets, followed by two word rows: with 8 presets the words are
// rows 8 and 9. ShowSlotsOfDay uses the table's preset value directly as a row index, so this
// order must match the stored values.
void CSchedulePage::FillPresetCombos() {
    const int presets = PresetCount();
    for (int s = 0; s < kScheduleSlots; ++s) {
        auto* combo = Control<QComboBox>(this, 2020 + s);
        const QSignalBlocker block(combo);
        combo->clear();
        for (int p = 0; p < presets; ++p)
            combo->addItem(QString::fromStdString(PresetNumberText(p)));
        combo->addItem(QString::fromUtf8(LocalText(g_ScheduleWordText, 1)));
        combo->addItem(QString::fromUtf8(LocalText(g_ScheduleWordText, 2)));
        combo->setCurrentIndex(0);
    }
}

// Gives null without a context or a selected node; otherwise AddressForCall decides what the
// node's packet means for the call.
const uint8_t* CSchedulePage::Address() const {
    const CTuningNode* node = m_pContext ? m_pContext->PageNode() : nullptr;
    return node ? AddressForCall(node->m_bAddressPacket) : nullptr;
}

// Renames the row in place, which keeps the current selections. The upper bound also protects the
// word rows: with 8 presets, an index of 8 would overwrite the first of them.
void CSchedulePage::UpdatePresetName(int preset) {
    if (!m_bControlsMade || preset < 0 || preset >= PresetCount())
        return;
    const QString text = QString::fromStdString(PresetNumberText(preset));
    for (int s = 0; s < kScheduleSlots; ++s)
        Control<QComboBox>(this, 2020 + s)->setItemText(preset, text);
}

// Runs once per page, under the m_bControlsMade test in OnInitDialog; a second run would connect
// the handlers twice. It follows SetTexts so that the connections are made to the replaced
// buttons.
void CSchedulePage::ConnectHandlers() {
    auto button = [this](int id, void (CSchedulePage::*handler)()) {
        connect(Control<QPushButton>(this, id), &QPushButton::clicked, this, handler);
    };
    button(1018, &CSchedulePage::OnApply);
    button(1562, &CSchedulePage::OnSave);
    button(1563, &CSchedulePage::OnSaveAs);
    button(1057, &CSchedulePage::OnRecall);
    button(1236, &CSchedulePage::OnUndo);
    button(1183, &CSchedulePage::OnGetTime);
    button(1184, &CSchedulePage::OnSetTime);
    button(1187, &CSchedulePage::OnSync);
    // clicked, unlike toggled, is not emitted by setChecked, so RefreshUI and WriteControls can
    // set the box without starting OnEnabled.
    connect(Control<QCheckBox>(this, 1017), &QCheckBox::clicked, this, &CSchedulePage::OnEnabled);
    // Only the user's choices: the page sets these combos itself without a handler running.
    connect(Control<QComboBox>(this, 1529), &QComboBox::activated, this,
            &CSchedulePage::OnSelchangeSchedule);
    connect(Control<QComboBox>(this, 1151), &QComboBox::activated, this,
            &CSchedulePage::OnSelchangeDays);
    // Unlike activated, dateChanged and timeChanged are also emitted when code sets a new value,
    // so code that fills these two pickers must block their signals if the handlers are not to
    // run.
    connect(Control<QDateEdit>(this, 1185), &QDateEdit::dateChanged, this,
            &CSchedulePage::OnDateChange);
    connect(Control<QTimeEdit>(this, 1182), &QTimeEdit::timeChanged, this,
            &CSchedulePage::OnTimeChange);
    connect(m_pBars, &CWeekBars::dayClicked, this, &CSchedulePage::OnDayClicked);
    connect(m_pBars, &CWeekBars::hoverChanged, this, &CSchedulePage::OnHoverChanged);
    connect(m_pBars, &CWeekBars::segmentRightClicked, this, &CSchedulePage::ShowSlotMenu);
}

// Builds the controls on the first opening, resets the running state on every opening and then
// reads the device. The context must not be null from here on. ReadDevice comes last because its
// refresh needs the battery icons, the bars' scale and the filled preset combos.
void CSchedulePage::OnInitDialog() {
    ORV_TRACE("CSchedulePage::OnInitDialog()\r\n");
    if (!m_bControlsMade) {
        CreateControls();
        SetTexts();
        FitToStyle();
        MarkDeviceButtons();
        ConnectHandlers();
        m_pClockTimer = new QTimer(this);
        m_pClockTimer->setInterval(1000);
        connect(m_pClockTimer, &QTimer::timeout, this, &CSchedulePage::OnTimer);
    }
    CDeviceSession& session = m_pContext->Session();
    m_iSchedule = session.m_bPowerOnSchedule;
    m_hBatteryIcon[0] = MakeBatteryIcon(false);
    m_hBatteryIcon[1] = MakeBatteryIcon(true);
    // Both ticks start from the same moment, so time spent before this opening does not count for
    // them.
    m_dwDisplayTick = m_dwClockTick = TickMs64();
    FindControl(this, 1018)->setEnabled(true);
    FindControl(this, 1151)->setEnabled(true);

    const int mainScale = m_pContext->ScaleByDpi(1000);
    // Reduces the scale to three steps: 1000 stays, 1250 becomes 1500, anything else becomes 2000.
    // The page's own ScaleByDpi divides in integers, so the bars get 1 * 1500 / 1000 = 1 in the
    // middle step and 2 in the last.
    m_iDpiScale = mainScale == 1000 ? 1000 : mainScale == 1250 ? 1500 : 2000;
    m_pBars->SetScale(ScaleByDpi(1));
    FillPresetCombos();

    m_iInitResult = ReadDevice(m_pContext->PageNode());
}

// The opening's device reads. Leaves the page uninitialised when the link cannot be opened, the
// device is another one or it answers from its boot loader.
int CSchedulePage::ReadDevice(const CTuningNode* node) {
    // A node already known to run its boot loader greys the page without opening the link. This
    // counts as an opened page, so m_bInitialized is set and the result is 1.
    if (node && IsBootLoaderRunning(node->m_NodeDescX)) {
        EnablePage(false);
        m_bInitialized = 1;
        return 1;
    }
    // While the link is busy nothing is read, yet the page counts as opened; the schedule can
    // still arrive later through OnDeviceChanged, which requires m_bInitialized.
    if (m_pContext->Busy()) {
        m_bInitialized = 1;
        return 1;
    }
    if (m_pContext->OpenLink() != 1)
        return 0;
    CDeviceSession& session = m_pContext->Session();
    CTuningNode* selected = m_pContext->PageNode();
    // Stays 0 until the callback has read the setting and the schedule and shown them, so an early
    // return on a failed read leaves the opening reported as failed.
    int result = 0;
    const SameDeviceRead read = ReadSameDevice(
        Address(), selected ? &selected->m_NodeDescX : nullptr, {.call = {.bShowBasicMode = false}},
        [&](const NodeDescriptor& desc) -> int {
            // The device is the node's: the node keeps what it says of itself now.
            if (selected)
                selected->m_NodeDescX = desc;
            const uint16_t length = session.m_wAvSettingLength;
            // One buffer takes the AV setting and the trailer behind it. With a setting length of
            // 1000, the trailer starts at av[1000].
            std::vector<uint8_t> av(length + size_t{kAvTrailerSize}, 0);
            uint16_t got = 0;
            int r = TcGetAVSetting(Address(), av.data(), static_cast<uint16_t>(av.size()), &got);
            if (r != Err_None)
                return r;
            session.UnpackTrailer(av.data() + length);
            // The matrix page of the same sheet takes the AV setting read here.
            UnpackIntoMatrixPage(this, av.data());
            // Taken again after the trailer is unpacked, so the session's current value replaces
            // the one OnInitDialog started with.
            m_iSchedule = session.m_bPowerOnSchedule;
            // The mask holds one bit per schedule: with mask 0x05, schedule 2 gives 1 and schedule
            // 1 gives 0. The & 7 keeps the shift within eight bits. The flag read with the
            // schedule replaces this value below; if that read fails, this one stays.
            m_bEnabled = (session.m_bScheduleEnableMask >> (m_iSchedule & 7)) & 1;
            uint8_t enabled = 0;
            TimeTable table;
            r = TcAcquireSchedule(Address(), static_cast<uint8_t>(m_iSchedule), &enabled,
                                  table.Bytes(), kScheduleTableSize);
            if (r != Err_None)
                return r;
            // The table is read into a local first, so a failed read leaves both members as they
            // were. The working copy and the previous copy start out equal.
            m_bTmpTimeTable = m_bPrevTimeTable = table;
            m_bEnabled = enabled;
            // A null node skips RefreshUI's first boot loader test; it still checks the selected
            // node before it enables the page.
            RefreshUI(nullptr, 1);
            result = 1;
            return Err_None;
        });
    // These early returns leave m_bInitialized untouched and skip the timer start below.
    if (read.outcome == SameDeviceOutcome::OtherDevice)
        return 0;
    // A device that went to its boot loader since it was read has no schedules to show.
    if (read.outcome == SameDeviceOutcome::BootLoader) {
        EnablePage(false);
        return 1;
    }
    // Both cases show a message, but with basic mode the opening still counts as done (1), while
    // no answer makes it fail (0). Other outcomes keep the result the callback left.
    if (read.outcome == SameDeviceOutcome::BasicMode) {
        ShowMessage(PageMsg(0), MsgIcon::Stop);
        result = 1;
    } else if (read.outcome == SameDeviceOutcome::NoAnswer) {
        ShowMessage(PageMsg(1), MsgIcon::Stop);
        result = 0;
    }
    StartClockTimer();
    m_bInitialized = 1;
    return result;
}

// Reads the powered-on schedule again and replaces the working and previous tables, so edits in
// the working table are lost. A null node passes the test and is read too. A failed read returns
// without a message and keeps the tables.
void CSchedulePage::OnDeviceChanged(const CTuningNode* node) {
    // Only a device that was acquired again: an empty port's selection reads nothing.
    if (!m_bInitialized || (node && (IsBootLoaderRunning(node->m_NodeDescX) ||
                                     IsNoDeviceType(node->m_NodeDescX.Prod_Type))))
        return;
    CDeviceSession& session = m_pContext->Session();
    m_iSchedule = session.m_bPowerOnSchedule;
    m_bEnabled = (session.m_bScheduleEnableMask >> (m_iSchedule & 7)) & 1;
    uint8_t enabled = 0;
    TimeTable table;
    if (TcAcquireSchedule(Address(), static_cast<uint8_t>(m_iSchedule), &enabled, table.Bytes(),
                          kScheduleTableSize) != Err_None)
        return;
    m_bTmpTimeTable = m_bPrevTimeTable = table;
    m_bEnabled = enabled;
    // The device's own flag corrects the session's mask before the refresh, because the schedule
    // combo and the powered-on label take their state from the mask. With mask 0x05 and schedule 2
    // reported as off, bit 0x04 is cleared and 0x01 remains.
    const uint8_t bit = static_cast<uint8_t>(1u << (m_iSchedule & 7));
    session.m_bScheduleEnableMask =
        enabled ? (session.m_bScheduleEnableMask | bit) : (session.m_bScheduleEnableMask & ~bit);
    RefreshUI(node, 1);
}

// Direct children are enough, since Qt disables a widget's descendants along with it. Enabling
// also reaches children that had been disabled one by one.
void CSchedulePage::EnablePage(bool enable) {
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setEnabled(enable);
    // Only its device's boot loader greys the page as a whole, and the line under it says so.
    auto* reason = Control<QLabel>(this, kReasonId);
    reason->setText(enable ? QString() : QString::fromUtf8(BootLoaderReason()));
    // The loop above has just greyed this label with the rest; it is enabled again so that the
    // reason stays readable.
    reason->setEnabled(true);
    reason->setVisible(!enable);
}

void CSchedulePage::ReadControls() {
    m_iDaySelect = Control<QComboBox>(this, 1151)->currentIndex();
    const int schedule = Control<QComboBox>(this, 1529)->currentIndex();
    // An empty combo or one without a selection gives -1. The member then keeps its last schedule,
    // as it is used for shifts and as the schedule number in device calls.
    if (schedule >= 0)
        m_iSchedule = schedule;
    m_bEnabled = Control<QCheckBox>(this, 1017)->isChecked() ? 1 : 0;
    for (int s = 0; s < kScheduleSlots; ++s)
        m_iSlotPreset[s] = Control<QComboBox>(this, 2020 + s)->currentIndex();
}

// The combos' signals are blocked while they are set. An index past a combo's last row becomes -1,
// which shows no selection.
void CSchedulePage::WriteControls() {
    auto* days = Control<QComboBox>(this, 1151);
    const QSignalBlocker b1(days);
    days->setCurrentIndex(m_iDaySelect);
    auto* schedules = Control<QComboBox>(this, 1529);
    const QSignalBlocker b2(schedules);
    schedules->setCurrentIndex(m_iSchedule < schedules->count() ? m_iSchedule : -1);
    Control<QCheckBox>(this, 1017)->setChecked(m_bEnabled != 0);
    for (int s = 0; s < kScheduleSlots; ++s) {
        auto* combo = Control<QComboBox>(this, 2020 + s);
        const QSignalBlocker b(combo);
        combo->setCurrentIndex(m_iSlotPreset[s] < combo->count() ? m_iSlotPreset[s] : -1);
    }
}

// Loads one day of the working table into the four pickers and preset combos, with signals blocked
// so that this does not look like a change by the user.
void CSchedulePage::ShowSlotsOfDay(int day) {
    for (int s = 0; s < kScheduleSlots; ++s) {
        const int hour = m_bTmpTimeTable.Hour(day, s);
        const int minute = m_bTmpTimeTable.Minute(day, s);
        // A time that is not set leaves the picker as it was.
        if (IsValidStartTime(hour, minute)) {
            auto* picker = Control<QTimeEdit>(this, 1093 + s);
            const QSignalBlocker block(picker);
            // The table has no seconds, so the picker keeps its own.
            picker->setTime(QTime(hour, minute, picker->time().second()));
        }
        auto* combo = Control<QComboBox>(this, 2020 + s);
        const QSignalBlocker block(combo);
        const int value = m_bTmpTimeTable.Preset(day, s);
        // With 8 presets the combo has 10 rows, so a stored value of 12 selects nothing and is
        // remembered as -1. The table itself keeps the 12.
        m_iSlotPreset[s] = value < combo->count() ? value : -1;
        combo->setCurrentIndex(m_iSlotPreset[s]);
    }
}

// Schedules count from 0 inside and from 1 on screen: schedule 0 is shown as 1. Key 34 is the
// enabled wording, 35 the other.
QString CSchedulePage::ScheduleRowText(int schedule, bool enabled) const {
    return QString::fromStdString(
        FormatText(LocalText(g_ScheduleText, enabled ? 34 : 35), schedule + 1));
}

void CSchedulePage::FillScheduleCombo() {
    const CDeviceSession& session = m_pContext->Session();
    auto* combo = Control<QComboBox>(this, 1529);
    const QSignalBlocker block(combo);
    combo->clear();
    // The mask is used for eight schedules; n < 8 is tested first, so a later one is listed as not
    // enabled without shifting the mask.
    for (int n = 0; n < session.m_bScheduleCount; ++n)
        combo->addItem(ScheduleRowText(n, n < 8 && ((session.m_bScheduleEnableMask >> n) & 1)));
    // clear() dropped the selection, so it is restored from m_iSchedule, or left empty if the list
    // is now too short.
    combo->setCurrentIndex(m_iSchedule < combo->count() ? m_iSchedule : -1);
}

// Shows the working table, so the cells can differ from what the device has stored. The time goes
// along with the preset because the preset's text depends on it as well.
void CSchedulePage::ShowTable() {
    const int presets = PresetCount();
    for (int d = 0; d < kScheduleDays; ++d)
        for (int s = 0; s < kScheduleSlots; ++s) {
            const int hour = m_bTmpTimeTable.Hour(d, s);
            const int minute = m_bTmpTimeTable.Minute(d, s);
            Control<QLabel>(this, kTimeCellBase + 4 * d + s)
                ->setText(QString::fromStdString(SlotTimeText(hour, minute, g_bLanguage)));
            Control<QLabel>(this, kPresetCellBase + 4 * d + s)
                ->setText(QString::fromStdString(SlotPresetText(
                    hour, minute, m_bTmpTimeTable.Preset(d, s), presets, g_bLanguage)));
        }
}

void CSchedulePage::RebuildBars() {
    m_pBars->SetTable(m_bTmpTimeTable, PresetCount());
}

void CSchedulePage::StartClockTimer() {
    // Several paths ask for the timer; starting a running QTimer again would restart its
    // one-second interval.
    if (m_pClockTimer && !m_pClockTimer->isActive())
        m_pClockTimer->start();
}

// Brings the controls in line with the session and the working table, then checks that the device
// clock advances. When that check runs, the call takes over a second, because it waits between two
// readings. A given node in its boot loader leaves the page unchanged.
void CSchedulePage::RefreshUI(const CTuningNode* node, int invalidate) {
    if (!m_bControlsMade || (node && IsBootLoaderRunning(node->m_NodeDescX)))
        return;
    const CDeviceSession& session = m_pContext->Session();
    ShowSlotsOfDay(m_iShownDay);

    // Bit 0 alone decides, and the other bits of this count are ignored. The property below makes
    // the state readable from the label without comparing pixmaps.
    const bool batteryLow = session.m_DeviceCounts[5] & 0x01;
    Control<QLabel>(this, 1272)
        ->setPixmap(m_hBatteryIcon[batteryLow ? 1 : 0].pixmap(m_pContext->ScaleByDpi(24)));
    Control<QLabel>(this, 1272)->setProperty("orvBatteryLow", batteryLow);
    Control<QCheckBox>(this, 1017)->setChecked(m_bEnabled != 0);
    StartClockTimer();

    FillScheduleCombo();
    const int powerOn = session.m_bPowerOnSchedule;
    QString label = QString::fromStdString(FormatText(LocalText(g_ScheduleText, 36), powerOn + 1));
    if (powerOn < 8 && ((session.m_bScheduleEnableMask >> powerOn) & 1))
        label += Text(37);
    Control<QLabel>(this, 1189)->setText(label);

    ShowTable();
    RebuildBars();
    // Must follow RebuildBars, which hands the bars their table. Without colours the refresh ends
    // here: the page's enabled state, the clock check and the final repaint are skipped.
    if (!m_pBars->HasColours()) {
        ORV_TRACE("Error: no valid preset found in the time table");
        return;
    }

    CTuningNode* selected = m_pContext->PageNode();
    if (selected && IsBootLoaderRunning(selected->m_NodeDescX)) {
        EnablePage(false);
    } else {
        EnablePage(true);
        // The clock check reads the device twice; a running worker owns the link meanwhile.
        SystemTime first;
        if (!m_pContext->Busy() && ReadDeviceClock(&first)) {
            // Zero means that m_Systime has no matching tick yet; it stays zero if the second
            // reading fails.
            m_dwLastTickCount = 0;
            // A little over one second, so a running clock must show at least one second more:
            // 12:00:05 is followed by 12:00:06 or later. Equal seconds therefore mean that the
            // clock stands still, and the message says so.
            DelayMs(1020);
            SystemTime second;
            if (ReadDeviceClock(&second)) {
                // The time and the tick are stored together as a pair, so later code can tell how
                // long ago the device showed this time.
                m_Systime = second;
                m_Systime.milliseconds = 0;
                m_dwLastTickCount = TickMs64();
                if (RtcSeconds(first) == RtcSeconds(second))
                    ShowMessage(GetPlainText(g_ScheduleMsg, 2, g_bLanguage), MsgIcon::Stop);
            }
        }
    }
    if (invalidate)
        update();
}

} // namespace orv
