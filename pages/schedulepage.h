#pragma once
// The "Schedule" page of a matrix or switcher/splitter with a device clock: one of the device's
// weekly schedules as a table of 7 days x 4 start times with their presets and as colour bars
// over the week; editing it (Apply, Undo), storing it (Save, Save As), making a schedule the
// powered-on one (Recall); and the device clock group (Get, Set, Sync, the live clock and the
// current-time marker on the bars).
#include "platform/systemtime.h"
#include "session/scheduletable.h"
#include "widgets/sheetpage.h"

#include <QIcon>
#include <QWidget>

#include <cstdint>
#include <functional>

class QMenu;
class QTimer;

namespace orv {

class IPageContext;
class CWeekBars;
struct CTuningNode;

class CSchedulePage : public QWidget, public CSheetPage {
    Q_OBJECT
public:
    CSchedulePage(QWidget* parent, IPageContext* context);
    ~CSchedulePage() override;

    void OnInitDialog() override;
    bool PageReady() const override { return m_bInitialized != 0; }
    // The device was acquired again: its powered-on schedule is read and shown.
    void OnDeviceChanged(const CTuningNode* node) override;
    // What the opening returned: 1 shown (or nothing to read), 0 the device could not be read.
    int InitResult() const { return m_iInitResult; }

    // Shows the tables and the state; node is the selected node or null; a non-zero flag
    // repaints the whole page.
    void RefreshUI(const CTuningNode* node, int invalidate);

    // Handlers of the controls.
    void OnApply();
    void OnUndo();
    void OnSelchangeSchedule();
    void OnEnabled();
    void OnSelchangeDays();
    void OnSave();
    void OnSaveAs();
    void OnRecall();
    void OnDayClicked(int day);
    void OnHoverChanged(int day, int segment);
    void ShowSlotMenu(int day, int segment, const QPoint& globalPos);

    // The clock group.
    void OnGetTime();
    void OnSetTime();
    void OnSync();
    void OnDateChange();
    void OnTimeChange();
    void OnTimer();
    // Reads the device clock into *out (two tries) and shows it; 1 read, 0 failed (told).
    int ReadDeviceClock(SystemTime* out);
    void DrawTimeMarker(const SystemTime& t);

    // A preset's name changed (the matrix page's Alias): its row in the preset combos follows.
    void UpdatePresetName(int preset);

    // Runs the save-as dialog for schedules; 1 with m_iSaveAsTarget set on OK, 0 on Cancel.
    // Replaceable for tests.
    std::function<int(CSchedulePage&)> m_runSaveAs;

    // State (names as the page has always called them).
    int m_iDaySelect = 0;
    int m_iSchedule = 0;
    int m_bEnabled = 0;
    int m_iSlotPreset[kScheduleSlots] = {};
    int m_bInitialized = 0;
    TimeTable m_bTmpTimeTable;
    TimeTable m_bPrevTimeTable;
    int m_iLastDay = -1;
    int m_iLastTime = -1;
    int m_iSaveAsTarget = 0;
    int m_iShownDay = 0;
    int m_iDpiScale = 1000;
    QMenu* m_pSlotMenu = nullptr;

    // The clock group's state. Ticks are 64-bit milliseconds of the installed clock.
    uint64_t m_dwLastTickCount = 0;
    SystemTime m_Systime;
    uint16_t m_wMarkerDay = 255;
    uint16_t m_wMarkerHour = 255;
    uint16_t m_wMarkerMinute = 255;
    uint64_t m_dwDisplayTick = 0;
    uint64_t m_dwClockTick = 0;
    int m_bClockRunning = 1;

    bool ClockTimerRunning() const;
    IPageContext* Context() const { return m_pContext; }
    CWeekBars* WeekBars() const { return m_pBars; }

private:
    // The address of the schedule calls: none for the device on the link, the selected
    // device's packet for one behind it.
    const uint8_t* Address() const;
    void CreateControls();
    void SetTexts();
    void FitToStyle();
    void MarkDeviceButtons();
    void FillPresetCombos();
    void ConnectHandlers();
    int ReadDevice(const CTuningNode* node);
    // The controls into the members (what the dialog data exchange did).
    void ReadControls();
    // The members into the controls.
    void WriteControls();
    void ShowSlotsOfDay(int day);
    void FillScheduleCombo();
    QString ScheduleRowText(int schedule, bool enabled) const;
    void ShowTable();
    void RebuildBars();
    void HighlightSlotCells(DaySegment segment, bool on);
    void ClearCellOutlines();
    void EnablePage(bool enable);
    void StartClockTimer();
    void ShowClock(const SystemTime& t);
    // The date and time pickers as a device time (milliseconds 0).
    SystemTime PickedTime() const;
    int SetDeviceClock();
    // Reads the shown schedule again (combo choice, Recall); true on success.
    bool AcquireShownSchedule();
    int PresetCount() const;
    int ScaleByDpi(int v) const { return v * m_iDpiScale / 1000; }

    IPageContext* m_pContext = nullptr;
    CWeekBars* m_pBars = nullptr;
    QTimer* m_pClockTimer = nullptr;
    QIcon m_hBatteryIcon[2];
    int m_iInitResult = 0;
    bool m_bControlsMade = false;
};

// The save-as dialog listing the device's schedules; on OK it writes the choice into the page's
// m_iSaveAsTarget and returns 1, on Cancel 0.
int RunScheduleSaveAs(CSchedulePage& page);

} // namespace orv
