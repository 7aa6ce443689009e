// The tools page: its controls, its opening, the compensation codes and the remote-control ID.
// The automatic calibration and the current-time display are in toolscalibration.cpp.
#include "pages/toolspage.h"

#include "link/common.h"
#include "link/tuningcontrol.h"
#include "pages/scheduletexts.h"
#include "platform/trace.h"
#include "session/devicecall.h"
#include "session/deviceclock.h"
#include "session/devicesession.h"
#include "session/pagecontext.h"
#include "session/samedevice.h"
#include "settings/core/settingsrecord.h"
#include "topology/core/node.h"
#include "widgets/busygate.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"
#include "widgets/controltable.h"
#include "widgets/stylefit.h"
#include "widgets/tooltipstyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QTimer>

#include <vector>

namespace orv {

namespace {

// The page's kinds: the shared ones and its read-only date and time pickers. Rows carry their
// caption's key in g_ToolsText (0: none); SetTexts puts the captions on.
namespace Kind {
constexpr CtlKind Label = CtlKind::Label;
constexpr CtlKind Button = CtlKind::Button;
constexpr CtlKind Check = CtlKind::Check;
constexpr CtlKind Radio = CtlKind::Radio;
constexpr CtlKind Combo = CtlKind::Combo;
constexpr CtlKind Group = CtlKind::Group;
// These two are made by the make hook in CreateControls; the shared kinds are not.
constexpr CtlKind Date = OwnKind(0);
constexpr CtlKind Time = OwnKind(1);
} // namespace Kind

// Unscaled sizes, like the positions in kControls; the constructor scales them. They are a
// minimum, which the first opening may enlarge.
constexpr int kPageWidth = 620;
constexpr int kPageHeight = 430;
// The line under the groups that says why the whole page is greyed, when it is.
constexpr int kReasonId = 1371;

// A read-only date or time picker of a clock. Until its first reading it shows a dash, not the
// made-up time it holds meanwhile.
template <class Picker> class CClockReadingPicker : public Picker {
public:
    using Picker::Picker;
    // What it holds from now on is a reading.
    void SetRead() { m_bRead = true; }

protected:
    QString textFromDateTime(const QDateTime& t) const override {
        // Only the value held is hidden: the size hint still measures real times.
        return !m_bRead && t == this->dateTime() ? QStringLiteral("-")
                                                 : Picker::textFromDateTime(t);
    }

private:
    // Set by SetRead and not cleared again, so a later failed reading leaves the last time on show
    // instead of the dash.
    bool m_bRead = false;
};
using CDateReadingPicker = CClockReadingPicker<QDateEdit>;
using CTimeReadingPicker = CClockReadingPicker<QTimeEdit>;

// Each row holds the id, the kind, x, y, width, height and the caption's key. The first group box
// starts at 8 and is 604 wide, so it ends at 612 and leaves 8 of the page's 620. Handlers find the
// controls by these ids, and most of those lookups are not tested for null, so an id removed here
// must go from the groups and handlers as well.
constexpr ControlRow kControls[] = {
    {1363, Kind::Group, 8, 8, 604, 296, 1},       {1370, Kind::Group, 8, 314, 604, 76, 11},
    {1221, Kind::Radio, 20, 28, 260, 20, 2},      {1364, Kind::Label, 36, 54, 260, 18, 3},
    {1373, Kind::Label, 36, 78, 38, 18, 24},      {1276, Kind::Date, 76, 76, 120, 24, 0},
    {1277, Kind::Time, 200, 76, 100, 24, 0},      {1366, Kind::Label, 308, 78, 60, 18, 4},
    {1286, Kind::Date, 370, 76, 120, 24, 0},      {1287, Kind::Time, 494, 76, 100, 24, 0},
    {1365, Kind::Label, 36, 106, 260, 18, 5},     {1374, Kind::Label, 36, 130, 38, 18, 24},
    {1284, Kind::Date, 76, 128, 120, 24, 0},      {1285, Kind::Time, 200, 128, 100, 24, 0},
    {1367, Kind::Label, 308, 130, 60, 18, 4},     {1288, Kind::Date, 370, 128, 120, 24, 0},
    {1289, Kind::Time, 494, 128, 100, 24, 0},     {1017, Kind::Check, 36, 162, 250, 20, 6},
    {1251, Kind::Button, 300, 158, 144, 26, 14},  {1252, Kind::Button, 450, 158, 144, 26, 15},
    {1279, Kind::Radio, 20, 200, 260, 20, 8},     {1368, Kind::Label, 36, 228, 150, 18, 9},
    {1602, Kind::Combo, 190, 226, 260, 24, 0},    {1369, Kind::Label, 36, 260, 150, 18, 10},
    {1522, Kind::Combo, 190, 258, 260, 24, 0},    {1057, Kind::Button, 460, 226, 64, 26, 13},
    {1058, Kind::Button, 530, 226, 64, 26, 12},   {1281, Kind::Combo, 20, 344, 260, 24, 0},
    {1187, Kind::Button, 290, 343, 64, 26, 13},   {1218, Kind::Button, 360, 343, 64, 26, 12},
    {kReasonId, Kind::Label, 8, 398, 604, 18, 0},
};

// What is greyed while the manual choice is on. The two radio buttons, 1221 and 1279, are in
// neither group, because a greyed one could not be used to switch back.
constexpr int kAutoGroup[] = {1364, 1365, 1366, 1367, 1373, 1374, 1276, 1277, 1284,
                              1285, 1286, 1287, 1288, 1289, 1017, 1251, 1252};
constexpr int kManualGroup[] = {1368, 1369, 1602, 1522, 1057, 1058};
// The caller passes the count 4 as a number, so an id added here needs that number raised too.
constexpr int kRemoteGroup[] = {1370, 1281, 1187, 1218};

// Tooltips: g_ToolsText keys on buttons.
constexpr int kTips[][2] = {{1187, 16}, {1218, 17}, {1058, 18}, {1057, 19}, {1251, 20}, {1252, 21}};

QString Text(int key) {
    return QString::fromUtf8(LocalText(g_ToolsText, key));
}

// What the device on the page's node is compared with: nothing without a node.
const NodeDescriptor* Known(const CTuningNode* node) {
    // Points into the node, so it holds only as long as the node does.
    return node ? &node->m_NodeDescX : nullptr;
}

} // namespace

// Makes no controls; that waits for OnInitDialog. A null context is accepted here, where the page
// then stays unscaled, but the methods that follow use the context untested.
CToolsPage::CToolsPage(QWidget* parent, IPageContext* context)
    : QWidget(parent), m_pContext(context) {
    setObjectName("ToolsPage");
    const int w = m_pContext ? m_pContext->ScaleByDpi(kPageWidth) : kPageWidth;
    const int h = m_pContext ? m_pContext->ScaleByDpi(kPageHeight) : kPageHeight;
    setMinimumSize(w, h);
}

CToolsPage::~CToolsPage() {
    if (m_pCalibTimer)
        m_pCalibTimer->stop();
}

// Looked up at each call and not kept, since the page's node can change between two calls. Without
// a node the result is null.
const uint8_t* CToolsPage::Packet() {
    CTuningNode* node = m_pContext->PageNode();
    return node ? node->m_bAddressPacket : nullptr;
}

// False as well before CreateControls has made the timer.
bool CToolsPage::CalibTimerRunning() const {
    return m_pCalibTimer && m_pCalibTimer->isActive();
}

// Runs once, before SetTexts, and needs the context for scaling.
void CToolsPage::CreateControls() {
    auto scale = [this](int v) { return m_pContext->ScaleByDpi(v); };
    ControlHooks hooks;
    // Makes the page's own kinds only; null says that a row is not one of them. The page stays the
    // parent and so owns the picker.
    hooks.make = [](QWidget* page, const ControlRow& r, const QString&) -> QWidget* {
        QDateTimeEdit* picker = nullptr;
        if (r.kind == Kind::Date) {
            picker = new CDateReadingPicker(page);
            picker->setDisplayFormat("yyyy-MM-dd");
        } else if (r.kind == Kind::Time) {
            picker = new CTimeReadingPicker(page);
            // The format is taken from the language at this moment and is not renewed later.
            picker->setDisplayFormat(PickerTimeFormat(true));
        } else {
            return nullptr;
        }
        // The pickers show times; they are not edited.
        picker->setReadOnly(true);
        picker->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return picker;
    };
    // The cast holds because of the row's kind. Twenty visible rows show the remote-control list,
    // 1 + 16 = 17 entries, without scrolling.
    hooks.tweak = [](QWidget* w, const ControlRow& r) {
        if (r.kind == Kind::Combo)
            static_cast<QComboBox*>(w)->setMaxVisibleItems(20);
    };
    BuildControls(this, kControls, scale, hooks);
    FindControl(this, kReasonId)->hide();
    // The controls are children of the page and not of the group boxes they stand in. Lowering the
    // boxes keeps them beneath, so that they neither cover the controls nor take their clicks.
    FindControl(this, 1370)->lower();
    FindControl(this, 1363)->lower();
    m_pCalibTimer = new QTimer(this);
    // One tick a second, but not started here: ReadDevice or a handler decides whether it runs.
    m_pCalibTimer->setInterval(1000);
    connect(m_pCalibTimer, &QTimer::timeout, this, &CToolsPage::OnTimer);
    m_bControlsMade = true;
}

// To be called once. A second call would add the combo rows again and connect each handler twice,
// so that one click would run it two times.
void CToolsPage::SetTexts() {
    // Taken before the loop, because the loop passes button 1058 itself to ReplaceButton.
    const QFont font = FindControl(this, 1058)->font();
    for (const ControlRow& r : kControls) {
        QWidget* w = FindControl(this, r.id);
        switch (r.kind) {
        case Kind::Label:
            if (r.id == kReasonId)
                break; // said when the device is read
            static_cast<QLabel*>(w)->setText(Text(r.textRow));
            break;
        case Kind::Button:
            ReplaceButton(this, r.id, Text(r.textRow), font);
            break;
        case Kind::Check:
        case Kind::Radio:
            static_cast<QAbstractButton*>(w)->setText(Text(r.textRow));
            break;
        case Kind::Group:
            static_cast<QGroupBox*>(w)->setTitle(Text(r.textRow));
            break;
        default:
            break;
        }
    }
    // Follows the loop, as do the connections below, so both are made on the buttons that
    // ReplaceButton leaves in place.
    for (const auto& tip : kTips) {
        QWidget* w = FindControl(this, tip[0]);
        w->setToolTip(Text(tip[1]));
        // In milliseconds, so a tip stays for five seconds.
        w->setToolTipDuration(5000);
    }
    UsePaleYellowTooltips(this);

    auto* remote = Control<QComboBox>(this, 1281);
    // The row is the value sent: row 0 disables the ID and row n is ID n. An entry put in between
    // would change what OnSetRemoteId sends.
    remote->addItem(Text(22));
    for (int n = 1; n <= 16; ++n)
        remote->addItem(QString::fromStdString(FormatText(LocalText(g_ToolsText, 23), n)));
    auto* digital = Control<QComboBox>(this, 1602);
    // Keys count from 1 and rows from 0, so row 0 is "No adjustment".
    for (int key = 1; key <= kDigitalRows; ++key)
        digital->addItem(QString::fromUtf8(LocalText(g_DigitalCompText, key)));
    auto* analog = Control<QComboBox>(this, 1522);
    for (int row = 0; row < kAnalogRows; ++row) {
        // Turns the row into signed steps, whose sign picks the text: 0 takes key 1, a positive
        // number key 2 and a negative one key 3.
        const int steps = AnalogStepsOfRow(row);
        analog->addItem(steps == 0 ? QString::fromUtf8(LocalText(g_AnalogCompText, 1))
                                   : QString::fromStdString(FormatText(
                                         LocalText(g_AnalogCompText, steps > 0 ? 2 : 3), steps)));
    }
    digital->setCurrentIndex(0);
    analog->setCurrentIndex(kAnalogNoAdjustmentRow);

    // QAbstractButton covers the push buttons, the check box and the radio buttons alike. Since
    // clicked answers the user and not setChecked, ReadDevice and WriteControls can set these
    // controls without running a handler.
    auto connectButton = [this](int id, void (CToolsPage::*handler)()) {
        connect(Control<QAbstractButton>(this, id), &QAbstractButton::clicked, this, handler);
    };
    connectButton(1251, &CToolsPage::OnStartCalibration);
    connectButton(1252, &CToolsPage::OnEndCalibration);
    connectButton(1017, &CToolsPage::OnPauseUpdate);
    connectButton(1221, &CToolsPage::OnAutoCalibration);
    connectButton(1279, &CToolsPage::OnManualCalibration);
    connectButton(1057, &CToolsPage::OnSetCompensation);
    connectButton(1058, &CToolsPage::OnGetCompensation);
    connectButton(1187, &CToolsPage::OnSetRemoteId);
    connectButton(1218, &CToolsPage::OnGetRemoteId);
}

// May run more than once. The controls are made the first time only, while the values are set anew
// and the device is read again at each opening.
void CToolsPage::OnInitDialog() {
    ORV_TRACE("CToolsPage::OnInitDialog()\r\n");
    if (!m_bControlsMade) {
        CreateControls();
        SetTexts();
        // Pickers, combo boxes and captions at least as large as the style and the language
        // need; the page grows with them.
        setMinimumSize(
            minimumSize().expandedTo(FitControlsToStyle(this, m_pContext->ScaleByDpi(8))));
        // The calibration, compensation and remote-ID buttons talk to the device: shown
        // disabled while a job runs.
        for (int id : {1251, 1252, 1057, 1058, 1187, 1218})
            MarkBusyRefused(FindControl(this, id));
    }
    // The ID as the device's status has it: the same rule as after Get.
    m_iRemoteId = RemoteIdRow(m_pContext->Session().m_DeviceStatus[17]);
    // No adjustment in both combos until the device's compensation is read.
    m_iDigitalComp = 0;
    m_iAnalogComp = kAnalogNoAdjustmentRow;
    // The result is kept for later and does not stop the opening: m_bPageReady is set even when
    // the read failed.
    m_iInitResult = ReadDevice(m_pContext->PageNode());
    m_bPageReady = true;
}

// Returns 0 only when the compensation could not be read, and 1 otherwise, also for a busy context
// and for a device without a clock.
int CToolsPage::ReadDevice(const CTuningNode* node) {
    // A copy, so the features tested below stay the same through the device calls. Without a node
    // a default descriptor stands in and no further null test is needed.
    const NodeDescriptor desc = node ? node->m_NodeDescX : NodeDescriptor{};
    const bool bootLoader = IsBootLoaderRunning(desc);
    // A running boot loader rules out both features, whatever the flags say.
    const bool hasClock = (desc.wFeatureFlags & kFeatureClock) && !bootLoader;
    const bool hasRemote = (desc.wFeatureFlags & kFeatureRemoteId) && !bootLoader;
    // No device call while a job runs: the controls show the defaults set by OnInitDialog, and the
    // groups stay as they are.
    if (m_pContext->Busy()) {
        WriteControls();
        return 1;
    }
    if (hasClock) {
        uint8_t codes[kRtcCompensationSize] = {};
        const int rc = DeviceCall([&] {
            const int r = TcGetRtcCompensation(Packet(), codes);
            // Err_Failed also ends the once-a-second display, so OnTimer doesn't go on asking a
            // device that has just failed.
            if (r == Err_Failed)
                m_bCalibDisplay = 0;
            return r;
        });
        // Both failures leave here, before the groups and the calibration state are touched.
        if (rc == Err_Basic_Mode)
            return 0;
        if (rc != Err_None) {
            ShowMessage(LocalText(g_LinkErr, 5), MsgIcon::Stop);
            return 0;
        }
        // A code without a row (a calibration's ppm byte) shows no selection.
        m_iDigitalComp = DigitalRowOnOpening(codes[0]);
        m_iAnalogComp = AnalogRowFromCode(codes[1]);

        // The calibration's state comes from the settings, not from the device, so it outlasts the
        // page.
        const uint8_t flags = g_Setting.OptionFlags;
        const bool manual = flags & kOptionManualCalib;
        Control<QRadioButton>(this, 1221)->setChecked(!manual);
        Control<QRadioButton>(this, 1279)->setChecked(manual);
        // Comes before SetStartEnd, since it enables Start and End together.
        EnableAutoGroup(!manual);
        EnableManualGroup(manual);
        if (flags & kOptionCalibrating) {
            if (!(flags & kOptionTimePaused)) {
                StartCalibTimer();
                m_bCalibDisplay = 1;
            }
            // Only for the automatic choice; in the manual one this would enable a button of the
            // greyed group.
            if (!manual)
                SetStartEnd(false, true);
            ShowTime(1276, 1277, FromCalibStamp(g_Setting.CalibPcStart));
            ShowTime(1286, 1287, FromCalibStamp(g_Setting.CalibDeviceStart));
        } else {
            if (!manual)
                SetStartEnd(true, false);
            // The timer may still run from an earlier opening of the page.
            StopCalibTimer();
            m_bCalibDisplay = 0;
        }
        m_bPauseUpdate = (flags & kOptionTimePaused) ? 1 : 0;
    }
    // The radio buttons are in neither group, so they have to be disabled one by one here.
    if (!hasClock) {
        FindControl(this, 1363)->setEnabled(false);
        FindControl(this, 1221)->setEnabled(false);
        FindControl(this, 1279)->setEnabled(false);
        EnableAutoGroup(false);
        EnableManualGroup(false);
    }
    // A device with a remote-control ID but no clock keeps this part in use. The reason below is
    // therefore given only when both are missing, and the boot loader is tested first because it
    // makes both look missing.
    EnableGroup(kRemoteGroup, 4, hasRemote);
    // A page greyed as a whole says why.
    if (bootLoader)
        ShowReason(2);
    else if (!hasClock && !hasRemote)
        ShowReason(1);
    else
        ShowReason(0);
    WriteControls();
    return 1;
}

void CToolsPage::ShowReason(int key) {
    auto* reason = Control<QLabel>(this, kReasonId);
    reason->setText(key ? QString::fromUtf8(LocalText(g_ToolsReasonText, key)) : QString());
    // Needed after OnGetRemoteId has disabled the page's children, this label among them; the
    // reason would be greyed otherwise.
    reason->setEnabled(true);
    reason->setVisible(key != 0);
}

// Brings the four choices into the members and has to precede their use in a handler. A combo box
// without a selection gives -1.
void CToolsPage::ReadControls() {
    m_bPauseUpdate = Control<QCheckBox>(this, 1017)->isChecked() ? 1 : 0;
    m_iDigitalComp = Control<QComboBox>(this, 1602)->currentIndex();
    m_iAnalogComp = Control<QComboBox>(this, 1522)->currentIndex();
    m_iRemoteId = Control<QComboBox>(this, 1281)->currentIndex();
}

// The reverse of ReadControls. An index of -1 clears the selection, which is how a code without a
// row is shown. It overwrites choices the user has made but not sent, unless they were read first.
void CToolsPage::WriteControls() {
    Control<QCheckBox>(this, 1017)->setChecked(m_bPauseUpdate != 0);
    Control<QComboBox>(this, 1602)->setCurrentIndex(m_iDigitalComp);
    Control<QComboBox>(this, 1522)->setCurrentIndex(m_iAnalogComp);
    Control<QComboBox>(this, 1281)->setCurrentIndex(m_iRemoteId);
}

// The count must not exceed the array, and each id must exist, as the lookup is not tested.
void CToolsPage::EnableGroup(const int* ids, int count, bool enable) {
    for (int i = 0; i < count; ++i)
        FindControl(this, ids[i])->setEnabled(enable);
}

void CToolsPage::EnableAutoGroup(bool enable) {
    EnableGroup(kAutoGroup, static_cast<int>(std::size(kAutoGroup)), enable);
}

void CToolsPage::EnableManualGroup(bool enable) {
    EnableGroup(kManualGroup, static_cast<int>(std::size(kManualGroup)), enable);
}

void CToolsPage::SetStartEnd(bool start, bool end) {
    FindControl(this, 1251)->setEnabled(start);
    FindControl(this, 1252)->setEnabled(end);
}

// Date and time are judged apart: with a valid day and an hour of 25 the date is shown and the
// time picker keeps what it had.
void CToolsPage::ShowTime(int dateId, int timeId, const SystemTime& t) {
    // Every date and time picker of the page is a reading picker (CreateControls).
    auto* date = static_cast<CDateReadingPicker*>(Control<QDateEdit>(this, dateId));
    auto* time = static_cast<CTimeReadingPicker*>(Control<QTimeEdit>(this, timeId));
    // A stored start time that is no date (a damaged settings file) is no reading either.
    const QDate day(t.year, t.month, t.day);
    const QTime at(t.hour, t.minute, t.second);
    if (day.isValid()) {
        date->SetRead();
        date->setDate(day);
    }
    if (at.isValid()) {
        time->SetRead();
        time->setTime(at);
    }
}

void CToolsPage::OnSetCompensation() {
    if (m_pContext->Busy())
        return;
    ReadControls();
    // A row is not the code itself; these turn it into one. They are kept as int so that a
    // negative result can still be told apart before the cast to a byte.
    const int digital = DigitalCodeFromRow(m_iDigitalComp);
    const int analog = AnalogCodeFromRow(m_iAnalogComp);
    // A combo without a selection (a code the device had that no row stands for) sends nothing.
    if (digital < 0 || analog < 0)
        return;
    const int rc = DeviceCall([&] {
        const int r = TcSetRtcCompensation(Packet(), static_cast<uint8_t>(digital),
                                           static_cast<uint8_t>(analog));
        if (r == Err_Failed)
            m_bCalibDisplay = 0;
        return r;
    });
    // Basic mode falls through without a message of its own here, while other failures show
    // message 6.
    if (rc == Err_None)
        ShowMessage(LocalText(g_ToolsMsg, 8), MsgIcon::Information);
    else if (rc != Err_Basic_Mode)
        ShowMessage(LocalText(g_ToolsMsg, 6), MsgIcon::Stop);
}

void CToolsPage::OnGetCompensation() {
    if (m_pContext->Busy())
        return;
    uint8_t codes[kRtcCompensationSize] = {};
    const int rc = DeviceCall([&] {
        const int r = TcGetRtcCompensation(Packet(), codes);
        if (r == Err_Failed)
            m_bCalibDisplay = 0;
        return r;
    });
    if (rc == Err_None) {
        // Uses another conversion than the opening, which calls DigitalRowOnOpening, so a change
        // to one rule doesn't reach the other.
        m_iDigitalComp = DigitalRowByGet(codes[0]);
        m_iAnalogComp = AnalogRowFromCode(codes[1]);
        // Writes all four controls from the members, so the pause and remote-control choices are
        // set again from their last known values too.
        WriteControls();
    } else if (rc != Err_Basic_Mode) {
        ShowMessage(LocalText(g_LinkErr, 5), MsgIcon::Stop);
    }
}

void CToolsPage::OnSetRemoteId() {
    if (m_pContext->Busy())
        return;
    ReadControls();
    // No selection is -1, which the cast below would turn into 255.
    if (m_iRemoteId < 0)
        return;
    // The row goes in the first byte and the rest are 0: row 5 sends 5, 0, 0, 0.
    const uint8_t payload[4] = {static_cast<uint8_t>(m_iRemoteId), 0, 0, 0};
    CTuningNode* node = m_pContext->PageNode();
    // The setting goes to a device in its boot loader as well: only another device stops it.
    const SameDeviceRead read =
        ReadSameDevice(Packet(), Known(node), {.bFollowInBootLoader = true, .bShowNoAnswer = true},
                       [&](const NodeDescriptor&) { return TcSetOption(Packet(), 1, payload); });
    // Only success is told here; for no answer the rule passed above asks for the notice.
    if (read.outcome == SameDeviceOutcome::Done)
        ShowMessage(LocalText(g_ToolsMsg, 8), MsgIcon::Information);
}

void CToolsPage::OnGetRemoteId() {
    if (m_pContext->Busy())
        return;
    CDeviceSession& session = m_pContext->Session();
    CTuningNode* node = m_pContext->PageNode();
    const SameDeviceRead read = ReadSameDevice(
        Packet(), Known(node), {.bShowNoAnswer = true}, [&](const NodeDescriptor&) -> int {
            // Read within the try, so each one uses the length the session has at that moment.
            const uint16_t length = session.m_wAvSettingLength;
            // Adding as size_t keeps the sum from being cut to 16 bits here. The trailer follows
            // directly after the setting, so it starts at index length.
            std::vector<uint8_t> av(length + size_t{kAvTrailerSize}, 0);
            uint16_t got = 0;
            const int r =
                TcGetAVSetting(Packet(), av.data(), static_cast<uint16_t>(av.size()), &got);
            // A failed AV read is a failed try, whatever its code.
            if (r != Err_None)
                return r == Err_Basic_Mode ? Err_Invalid_Response : r;
            // Must come before the status is looked at below, as the ID is taken from entry 17 of
            // m_DeviceStatus after this read.
            session.UnpackTrailer(av.data() + length);
            return Err_None;
        });
    if (read.outcome == SameDeviceOutcome::BootLoader) {
        // Direct children are enough, because disabling a widget disables what is inside it.
        // ShowReason follows, so that its label is enabled again.
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            w->setEnabled(false);
        ShowReason(2);
        ShowMessage(LocalText(g_ToolsMsg, 7), MsgIcon::Stop);
    } else if (read.outcome == SameDeviceOutcome::Done) {
        m_iRemoteId = RemoteIdRow(session.m_DeviceStatus[17]);
        // Sets this one combo box and not all through WriteControls, which would throw away a
        // compensation the user has chosen but not yet sent.
        Control<QComboBox>(this, 1281)->setCurrentIndex(m_iRemoteId);
        ShowMessage(LocalText(g_ToolsMsg, 8), MsgIcon::Information);
    }
}

} // namespace orv
