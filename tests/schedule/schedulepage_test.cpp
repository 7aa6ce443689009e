// The schedule page against the simulator: opening, editing, storing and recalling schedules, the
// week bars and the device clock group.
#include "link/common.h"
#include "pages/schedulepage.h"
#include "pages/scheduletexts.h"
#include "pages/weekbars.h"
#include "session/bootloaderreason.h"
#include "settings/core/aliasfile.h"
#include "tests/schedule/pagerig.h"
#include "widgets/controlid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using orv::Control;
using orv::CSchedulePage;
using orvtest::PageRig;

// 8 presets, 4 schedules; schedule 2 is the powered-on one.
const char* kChain =
    "device 00 type=7 code=MX0808 hw=2 fw=0x0105 sources=8 sinks=8 features=0x0CF4 presets=8 "
    "schedules=4 clock=2024-05-17T09:30:00 poweron=2 "
    "schedule2=on schedule2.weekday=07:30/1,12:00/2,18:00/skip,22:00/sleep "
    "schedule2.weekend=09:00/3,13:00/4,20:00/5,00:00/6 "
    "schedule3=off schedule3.all=08:00/1,09:00/2,10:00/3,11:00/4\n";

// Holds one page at a time over the rig's simulator and reaches its controls by number. Most tests
// call the page's handlers directly instead of clicking, so a result can be checked as soon as the
// call returns.
class SchedulePage : public PageRig {
protected:
    SchedulePage() : PageRig(kChain) {}

    // The aliases are global and outlive a test, so they are cleared before and after. Index 1 is
    // preset 2, which the lists then show as "2-Stage".
    void SetUp() override {
        PageRig::SetUp();
        for (auto& alias : orv::g_PresetAlias)
            alias = {};
        orv::SetPresetAliasName(1, "Stage");
        orv::g_PresetAlias[1].bNamed = 1;
    }

    // The page goes first, while the link, the context and the PC clock it was opened on are still
    // there; PageRig::TearDown then stops the link.
    void TearDown() override {
        page.reset();
        for (auto& alias : orv::g_PresetAlias)
            alias = {};
        PageRig::TearDown();
    }

    // Opens the page the way its dialog start does, without showing it. A second call replaces the
    // page, so pointers to controls of the former one must not be used afterwards.
    CSchedulePage& Open() {
        page = std::make_unique<CSchedulePage>(nullptr, &context);
        page->resize(page->minimumSize());
        page->OnInitDialog();
        return *page;
    }

    // These lookups go through the current page and need Open() to have run.
    QComboBox* Combo(int id) { return Control<QComboBox>(page.get(), id); }
    QLabel* Label(int id) { return Control<QLabel>(page.get(), id); }
    QTimeEdit* Picker(int slot) { return Control<QTimeEdit>(page.get(), 1093 + slot); }
    // The table has four labels a day, with Sunday as day 0: Monday's Time 2 is 1123 + 4 * 1 + 1 =
    // 1128. The preset labels are laid out the same way from 1153.
    QString TimeCell(int d, int s) { return Label(1123 + 4 * d + s)->text(); }
    QString PresetCell(int d, int s) { return Label(1153 + 4 * d + s)->text(); }
    QDate PickedDate() { return Control<QDateEdit>(page.get(), 1185)->date(); }
    QTime PickedTime() { return Control<QTimeEdit>(page.get(), 1182)->time(); }
    // Only fills in the controls; the table changes when OnApply runs. The preset is a list row
    // counted from 0, so with 8 presets row 0 is preset 1, row 8 is Skip and row 9 is Sleep.
    void SetSlot(int slot, int hour, int minute, int preset) {
        Picker(slot)->setTime(QTime(hour, minute));
        Combo(2020 + slot)->setCurrentIndex(preset);
    }
    // Copies schedule n, counted from 0, out of the simulator while its lock is held. The 85 bytes
    // are the enabled byte, then 7 days of 4 slots of 3 bytes: hour, minute, preset. Day d, slot s
    // starts at 1 + 12 * d + 3 * s.
    std::vector<uint8_t> DeviceSchedule(int n) {
        std::lock_guard lock(engine.Mutex());
        return orvsim::SimBlob(Device(), "schedule.0" + std::to_string(n), 85);
    }

    std::unique_ptr<CSchedulePage> page;
};

// The chain's poweron=2 counts from 1 and m_iSchedule from 0, hence 1 here and "Schedule 2" in the
// texts.
TEST_F(SchedulePage, OpensOnThePoweredOnSchedule) {
    CSchedulePage& p = Open();
    EXPECT_EQ(p.InitResult(), 1);
    EXPECT_TRUE(p.PageReady());
    EXPECT_TRUE(p.ClockTimerRunning());
    EXPECT_EQ(p.m_iSchedule, 1);
    EXPECT_EQ(p.m_bEnabled, 1);
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();

    QComboBox* schedules = Combo(1529);
    ASSERT_EQ(schedules->count(), 4);
    EXPECT_EQ(schedules->itemText(0), "Schedule 1");
    EXPECT_EQ(schedules->itemText(1), "Schedule 2 (Enabled)");
    EXPECT_EQ(schedules->currentIndex(), 1);
    EXPECT_EQ(Label(1189)->text(), "Powered-on Schedule: 2 on");
    // Presets by number and name, then Skip and Sleep.
    QComboBox* presets = Combo(2020);
    // 8 presets plus the two special rows. The later tests depend on Skip being row 8 and Sleep
    // row 9.
    ASSERT_EQ(presets->count(), 10);
    EXPECT_EQ(presets->itemText(0), "1");
    EXPECT_EQ(presets->itemText(1), "2-Stage");
    EXPECT_EQ(presets->itemText(8), "Skip");
    EXPECT_EQ(presets->itemText(9), "Sleep");

    // Sunday (shown first) and a weekday in the table.
    EXPECT_EQ(TimeCell(0, 0), "9:00 AM");
    EXPECT_EQ(PresetCell(0, 0), "(3)");
    EXPECT_EQ(TimeCell(0, 3), "12:00 AM");
    EXPECT_EQ(TimeCell(1, 1), "12:00 PM");
    EXPECT_EQ(PresetCell(1, 2), "(Skip)");
    EXPECT_EQ(PresetCell(1, 3), "(Sleep)");
    // The pickers start on Sunday, whose four slots come from the weekend part of the chain.
    // Control 2023 is the preset list of Time 4, where row 5 is preset 6.
    EXPECT_EQ(Picker(0)->time(), QTime(9, 0));
    EXPECT_EQ(Combo(2023)->currentIndex(), 5);

    // The bars: Monday's 18:00 Skip and 22:00 Sleep keep their own colours.
    orv::CWeekBars* bars = p.WeekBars();
    // Segment n of a day starts at its Time n and takes colour n - 1, whichever preset runs in it;
    // segment 0 is the stretch from midnight to Time 1 and belongs to the slot before it.
    ASSERT_TRUE(bars->HasColours());
    EXPECT_EQ(bars->SegmentColour(1, 1), 0);
    EXPECT_EQ(bars->SegmentColour(1, 3), 2);
    EXPECT_EQ(bars->SegmentColour(1, 4), 3);
    // Saturday's Time 4 at 0:00 ends the day; its colour runs into Sunday's first segment.
    EXPECT_EQ(bars->SegmentColour(0, 0), 3);
    // Neighbouring segments must not share a pixel column.
    EXPECT_LT(bars->SegmentRect(1, 1).right(), bars->SegmentRect(1, 2).left());

    // The clock was read twice a second apart.
    EXPECT_GE(Frames(orv::TC_GET_RTC_DATETIME).size(), 2u);
    EXPECT_EQ(PickedDate(), QDate(2024, 5, 17));
    EXPECT_EQ(PickedTime().hour(), 9);
    EXPECT_FALSE(Label(1272)->property("orvBatteryLow").toBool());
}

// Two ways for the opening to fail. A product code that does not fit stops it before the page is
// ready; a device that does not answer leaves a ready but empty page. Both return 0 and show one
// box.
TEST_F(SchedulePage, OpeningAnotherDeviceOrASilentOne) {
    // The code field is 8 characters padded with blanks, and the copy writes no terminator.
    std::memcpy(node->m_NodeDescX.Product_Code, "MX1616  ", 8);
    Open();
    EXPECT_EQ(page->InitResult(), 0);
    EXPECT_FALSE(page->PageReady());
    EXPECT_FALSE(page->ClockTimerRunning());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], orv::LocalText(orv::g_GeneralErr, 6));

    // Without this the box of the first opening would be counted again below.
    prompts.Clear();
    // The matching code comes back, so that the silence alone makes the second opening fail.
    std::memcpy(node->m_NodeDescX.Product_Code, "MX0808  ", 8);
    orvsim::SimFaults silent;
    silent.silent = true;
    engine.SetFaults(silent);
    Open();
    // Failed reads leave the page initialised, with its clock timer, but empty.
    EXPECT_EQ(page->InitResult(), 0);
    EXPECT_TRUE(page->PageReady());
    EXPECT_TRUE(page->ClockTimerRunning());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Error !\r\nFailed to communicate with device.");
}

// While another worker has the link, the page still opens with success but sends no frame at all.
TEST_F(SchedulePage, BusyOpeningReadsNothing) {
    orv::g_bWorkerBusy = 1;
    Open();
    EXPECT_EQ(page->InitResult(), 1);
    EXPECT_TRUE(page->PageReady());
    EXPECT_TRUE(engine.Log().empty());
}

// Every control of the page greyed, and the line under the page that says why: whole, in the
// language of the run.
void ExpectGreyedWithReason(CSchedulePage& page) {
    // This line is left out of the loop below, because it alone stays enabled on a greyed page.
    auto* reason = Control<QLabel>(&page, 1394);
    // Only direct children are checked: a widget inside a disabled parent is disabled along with
    // it.
    for (QWidget* w : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w != reason) {
            EXPECT_FALSE(w->isEnabled()) << orv::ControlId(w);
        }
    }
    // The page is never shown here, so isVisible() would be false in either case; isVisibleTo asks
    // whether the line would appear together with the page. A failed assertion leaves this helper
    // only, and the calling test goes on.
    ASSERT_TRUE(reason->isVisibleTo(&page));
    EXPECT_TRUE(reason->isEnabled());
    EXPECT_EQ(reason->text(),
              QString::fromUtf8(orv::GetPlainText(&orv::kBootLoaderReason, 0, orv::g_bLanguage)));
    // The text must fit the label on one line and the label must lie inside the page's minimum
    // size, below control 1406, or a translation could be cut off unnoticed.
    EXPECT_LE(reason->fontMetrics().horizontalAdvance(reason->text()), reason->width());
    EXPECT_LE(reason->geometry().bottom(), page.minimumHeight());
    EXPECT_LE(reason->geometry().right(), page.minimumWidth());
    EXPECT_GE(reason->y(), Control<QWidget>(&page, 1406)->geometry().bottom());
}

// A device in its boot loader has no schedules: its page reads nothing, is greyed as a whole and
// says why under it, in every language.
TEST_F(SchedulePage, ADeviceInItsBootLoaderGetsAGreyedPageThatSaysWhy) {
    // The mark is set in the descriptor already read, so the page knows the state before it sends
    // anything.
    orv::SetBootLoaderRunning(node->m_NodeDescX, true);
    // The language is global. It is put back after the loop, which still happens if the helper
    // returns early on a failed assertion.
    const uint8_t savedLanguage = orv::g_bLanguage;
    for (uint8_t language = 0; language < 3; ++language) {
        SCOPED_TRACE(int(language));
        orv::g_bLanguage = language;
        ExpectGreyedWithReason(Open());
        EXPECT_FALSE(page->ClockTimerRunning());
    }
    orv::g_bLanguage = savedLanguage;
    // The log covers all three openings, so not one of them sent a frame.
    EXPECT_TRUE(engine.Log().empty());
    EXPECT_TRUE(Boxes().empty());
}

// A device that went to its boot loader since it was read answers the opening's check so: the
// page reads no schedule, greys itself and says why, with no box.
TEST_F(SchedulePage, ADeviceFoundInItsBootLoaderAtOpeningGreysThePage) {
    // The flag is raised in the simulated device only. The node's descriptor still describes a
    // running main program, so the page can learn of the change only from the reply.
    Device().SetWord(12, static_cast<uint16_t>(Device().DeviceFlags() | orv::kDeviceBootLoader));
    ExpectGreyedWithReason(Open());
    // A single frame: the opening stops after its check and asks for neither schedule nor clock.
    ASSERT_EQ(engine.Log().size(), 1u);
    EXPECT_EQ(engine.Log()[0].command, 0x03);
    EXPECT_TRUE(Boxes().empty());
    // A device in its main program shows no such line.
    Device().SetWord(12, static_cast<uint16_t>(Device().DeviceFlags() & ~orv::kDeviceBootLoader));
    Open();
    EXPECT_FALSE(Control<QLabel>(page.get(), 1394)->isVisibleTo(page.get()));
    EXPECT_TRUE(Control<QWidget>(page.get(), 1018)->isEnabled());
}

// OnApply takes the four slots from the pickers and lists and the target days from combo 1151. It
// checks the order first and writes to the table in memory; the device is not involved until
// OnSave.
TEST_F(SchedulePage, ApplyChecksTheOrderAndWritesTheChosenDays) {
    Open();
    // Time 3 at 9:00 after Time 2 at 10:00 overlaps: nothing changes, but Monday is shown.
    SetSlot(0, 8, 0, 0);
    SetSlot(1, 10, 0, 1);
    SetSlot(2, 9, 0, 2);
    SetSlot(3, 23, 0, 3);
    Combo(1151)->setCurrentIndex(orv::kDaySelectWeekday);
    // A full copy, so a partial write by the refused OnApply would show up.
    const orv::TimeTable before = page->m_bTmpTimeTable;
    page->OnApply();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Error!\r\nTimer:2 and Timer:3 overlap.");
    EXPECT_EQ(page->m_bTmpTimeTable, before);
    EXPECT_EQ(page->m_iShownDay, 1);

    // In order (Time 4 at 0:00 closes the day): Weekend writes Sunday and Saturday only.
    SetSlot(0, 6, 15, 0);
    // In this set 0:00 for Time 4 means the end of the day, so it may follow 23:00. Anywhere else
    // a smaller time would count as an overlap, as in the first set.
    SetSlot(1, 10, 0, 1);
    SetSlot(2, 23, 0, 8);
    SetSlot(3, 0, 0, 9);
    Combo(1151)->setCurrentIndex(orv::kDaySelectWeekend);
    page->OnApply();
    // The prompts were not cleared, so this is still the box of the first attempt and the second
    // one added none.
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(page->m_iShownDay, 0);
    for (int d : {0, 6}) {
        EXPECT_EQ(TimeCell(d, 0), "6:15 AM");
        EXPECT_EQ(PresetCell(d, 2), "(Skip)");
        EXPECT_EQ(PresetCell(d, 3), "(Sleep)");
    }
    // Monday keeps its old time, since the weekend selection covers days 0 and 6 only.
    EXPECT_EQ(TimeCell(1, 0), "7:30 AM");
    // Time 3 runs to the end of the day; the last segment is one pixel wide.
    orv::CWeekBars* bars = page->WeekBars();
    EXPECT_EQ(bars->SegmentRect(6, 4).width(), 1);

    // Undo returns to the table last read.
    page->OnUndo();
    // m_bTmpTimeTable is the table being edited and m_bPrevTimeTable the one last read or saved.
    // Undo copies the second over the first and refreshes the cells.
    EXPECT_EQ(page->m_bTmpTimeTable, page->m_bPrevTimeTable);
    EXPECT_EQ(TimeCell(0, 0), "9:00 AM");
}

// OnSave writes the edited table and then, for an enabled schedule, asks whether to activate it.
// The page opened on schedule 2, which is number 1 in the simulator.
TEST_F(SchedulePage, SaveWritesTheScheduleAndOffersToActivateIt) {
    Open();
    SetSlot(0, 6, 0, 4);
    // Day row 3 is Wednesday, so only that day's slots change.
    Combo(1151)->setCurrentIndex(3);
    page->OnApply();
    // The answer must be queued before OnSave, which asks its question and goes on within the same
    // call.
    prompts.QueueAnswer(orv::MsgResult::Ok); // activate now
    engine.ClearLog();
    page->OnSave();
    std::vector<uint8_t> saved = DeviceSchedule(1);
    // Byte 0 is the enabled byte. Wednesday's Time 1 starts at 1 + 3 * 12 = 37: the hour there is
    // 6, and two bytes on the preset is 4, that is preset 5 counted from 0.
    EXPECT_EQ(saved[0], 1);
    EXPECT_EQ(saved[1 + 3 * 12], 6);
    EXPECT_EQ(saved[1 + 3 * 12 + 2], 4);
    // After a save the undo table equals the edited one, so Undo no longer goes back behind it.
    EXPECT_EQ(page->m_bPrevTimeTable, page->m_bTmpTimeTable);
    // OK recalled it on the selected node's address.
    const auto recalls = Frames(orv::TC_RECALL_SCHEDULE);
    ASSERT_EQ(recalls.size(), 1u);
    EXPECT_TRUE(recalls[0].addressed);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Activate Schedule 2 right now ?");
    EXPECT_EQ(boxes[1], "Done !\r\nSchedule 2 takes effect, and set as powered-on Schedule.");

    // A disabled schedule is saved with its enabled byte 0 and says it does not take effect.
    prompts.Clear();
    // Unticking only changes the control; the enabled byte reaches the device with the next save.
    Control<QCheckBox>(page.get(), 1017)->setChecked(false);
    page->OnSave();
    EXPECT_EQ(DeviceSchedule(1)[0], 0);
    EXPECT_EQ(Combo(1529)->itemText(1), "Schedule 2");
    // Bit n of the mask belongs to schedule n counted from 0, so 0x02 is schedule 2. The session
    // copy has to follow the save as the list text does.
    EXPECT_EQ(context.session.m_bScheduleEnableMask & 0x02, 0);
    // One box only: a disabled schedule is not offered for activation.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0],
              "Done !\r\nSchedule 2 saved, but doesn't take effect, because it's disabled.");
}

// The handler refuses each recall with an error status. The page sends the command four times in
// all and then reports once, not once per try.
TEST_F(SchedulePage, RecallTriesFourTimes) {
    Open();
    engine.SetHandler(orv::TC_RECALL_SCHEDULE,
                      [](auto&, auto&, auto&) { return orvsim::SimReply::MakeStatus(0x88); });
    engine.ClearLog();
    page->OnRecall();
    EXPECT_EQ(Frames(orv::TC_RECALL_SCHEDULE).size(), 4u);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Error !\r\nFailed to recall the specified schedule.");
}

// A disabled schedule can be recalled too: it becomes the powered-on one, and the message says
// that it has no effect yet.
TEST_F(SchedulePage, RecallMakesTheChosenScheduleThePoweredOnOne) {
    Open();
    Combo(1529)->setCurrentIndex(2);
    // Setting the index from code does not emit the combo's activated signal, so the handler is
    // called by hand.
    page->OnSelchangeSchedule();
    EXPECT_EQ(page->m_iSchedule, 2);
    EXPECT_EQ(TimeCell(4, 1), "9:00 AM");
    page->OnRecall();
    EXPECT_EQ(context.session.m_bPowerOnSchedule, 2);
    {
        std::lock_guard lock(engine.Mutex());
        // The low four bits of trailer byte 3 hold the powered-on schedule counted from 0. The
        // upper bits are masked off because they are not part of that number.
        EXPECT_EQ(orvsim::SimTrailer(Device())[3] & 0x0F, 2);
    }
    // The label ends in a blank where an enabled schedule would have "on".
    EXPECT_EQ(Label(1189)->text(), "Powered-on Schedule: 3 ");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Done !\r\nSchedule 3 doesn't take effect, because it's disabled.");
}

TEST_F(SchedulePage, AFailedScheduleReadKeepsTheOldSelection) {
    Open();
    // Installed after Open(), so the opening reads its schedule normally and only the change of
    // selection fails.
    engine.SetHandler(orv::TC_ACQUIRE_SCHEDULE,
                      [](auto&, auto&, auto&) { return orvsim::SimReply::MakeStatus(0x88); });
    const orv::TimeTable shown = page->m_bTmpTimeTable;
    Combo(1529)->setCurrentIndex(3);
    page->OnSelchangeSchedule();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Error !\r\nFailed to get schedule from device.");
    EXPECT_EQ(page->m_iSchedule, 1);
    // The combo already stood on row 3 when the read failed. It has to go back, or the list would
    // name one schedule while the table shows another and a save would go to the wrong one.
    EXPECT_EQ(Combo(1529)->currentIndex(), 1);
    EXPECT_EQ(page->m_bTmpTimeTable, shown);
}

TEST_F(SchedulePage, SaveAsAsksOnlyBeforeOverwritingANonEmptySchedule) {
    Open();
    int target = 0;
    // Stands in for the dialog: it stores the chosen schedule and returns 1 for OK. The target is
    // captured by reference, so changing the variable later steers the next call.
    page->m_runSaveAs = [&target](CSchedulePage& p) {
        p.m_iSaveAsTarget = target;
        return 1;
    };
    // Schedule 4 is empty: written without a question.
    target = 3;
    page->OnSaveAs();
    EXPECT_EQ(context.session.m_bSaveAsKind, 1);
    std::vector<uint8_t> written = DeviceSchedule(3);
    // Byte 0 is the enabled byte and is checked on its own; the other 84 must equal the edited
    // table.
    EXPECT_EQ(
        std::vector<uint8_t>(written.begin() + 1, written.end()),
        std::vector<uint8_t>(page->m_bTmpTimeTable.Bytes(), page->m_bTmpTimeTable.Bytes() + 84));
    EXPECT_EQ(written[0], 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Done！");
    EXPECT_EQ(Combo(1529)->currentIndex(), 3);
    EXPECT_EQ(Combo(1529)->itemText(3), "Schedule 4 (Enabled)");
    // After Save As the page goes on editing the schedule it has just written, not the one it came
    // from.
    EXPECT_EQ(page->m_iSchedule, 3);
    // The Save As went to the selected node's address.
    for (const auto& f : Frames(orv::TC_SAVE_SCHEDULE))
        EXPECT_TRUE(f.addressed);

    // Schedule 3 is not empty: Cancel writes nothing.
    prompts.Clear();
    // Row 2 is schedule 3, which is disabled but has times in it, and that alone is enough for the
    // question. No answer is queued, and the prompt then counts as Cancel.
    target = 2;
    const std::vector<uint8_t> before = DeviceSchedule(2);
    page->OnSaveAs();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0],
              "The specified new schedule is not empty.\r\nDo you want to overwrite it ?");
    EXPECT_EQ(DeviceSchedule(2), before);

    // A cancelled dialog does nothing at all.
    prompts.Clear();
    engine.ClearLog();
    page->m_runSaveAs = [](CSchedulePage&) { return 0; };
    page->OnSaveAs();
    EXPECT_TRUE(engine.Log().empty());
    EXPECT_TRUE(Boxes().empty());
}

// Here the real dialog runs instead of the hook, so its list and its OK and Cancel buttons are
// covered as well.
TEST_F(SchedulePage, SaveAsRunsTheSaveAsDialogOfTheSchedules) {
    Open();
    QStringList rows;
    // The dialog is modal: answer it from the event loop, choosing schedule 4.
    QTimer::singleShot(0, [&rows] {
        // The timer fires inside the dialog's own event loop, while OnSaveAs is still waiting, so
        // the dialog is the active modal widget by then.
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        QComboBox* list = Control<QComboBox>(dialog, 1601);
        for (int i = 0; i < list->count(); ++i)
            rows << list->itemText(i);
        list->setCurrentIndex(3);
        // Control 1 is the OK button and control 2, used below, is Cancel.
        Control<QPushButton>(dialog, 1)->click();
    });
    page->OnSaveAs();
    // The rows carry no "(Enabled)" mark here, unlike those of the page's own list.
    EXPECT_EQ(rows, QStringList({"Schedule 1", "Schedule 2", "Schedule 3", "Schedule 4"}));
    EXPECT_EQ(page->m_iSaveAsTarget, 3);
    EXPECT_EQ(DeviceSchedule(3)[0], 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Done！");

    // Cancel writes nothing.
    prompts.Clear();
    engine.ClearLog();
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        Control<QPushButton>(dialog, 2)->click();
    });
    page->OnSaveAs();
    EXPECT_TRUE(engine.Log().empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SchedulePage, BarsShowTheSlotsOfAClickedDayAndTheSpanOfAPreset) {
    Open();
    page->show();
    orv::CWeekBars* bars = page->WeekBars();
    // A left click in Wednesday's row shows Wednesday in the pickers and the day combo.
    const QPoint wednesday = bars->SegmentRect(3, 2).center();
    QMouseEvent left(QEvent::MouseButtonRelease, wednesday, bars->mapToGlobal(wednesday),
                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the checks can follow at once.
    QApplication::sendEvent(bars, &left);
    EXPECT_EQ(page->m_iShownDay, 3);
    EXPECT_EQ(Combo(1151)->currentIndex(), 3);
    EXPECT_EQ(Picker(0)->time(), QTime(7, 30));

    // Hovering Monday's first segment outlines Sunday's Time 4 and Monday's Time 1, and the
    // twin segment (Sunday's last) outlines Sunday's Time 4 and Monday's Time 1 too.
    const QPoint monday = bars->SegmentRect(1, 0).center();
    QMouseEvent move(QEvent::MouseMove, monday, bars->mapToGlobal(monday), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bars, &move);
    // m_iLastDay and m_iLastTime name the segment under the mouse, with -1 as the day when there
    // is none.
    EXPECT_EQ(page->m_iLastDay, 1);
    EXPECT_EQ(page->m_iLastTime, 0);
    // Labels 1126 and 1127 are Sunday's Time 4 and Monday's Time 1, the two ends of Monday's
    // segment 0. 1128, Monday's Time 2, is not an end of it and stays plain.
    EXPECT_FALSE(Label(1123 + 3)->styleSheet().isEmpty());
    EXPECT_FALSE(Label(1123 + 4)->styleSheet().isEmpty());
    EXPECT_TRUE(Label(1123 + 5)->styleSheet().isEmpty());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bars, &leave);
    EXPECT_EQ(page->m_iLastDay, -1);
    EXPECT_TRUE(Label(1123 + 3)->styleSheet().isEmpty());

    // Right click on Monday's Sleep segment: preset 2 from 12:00 PM until Tuesday 7:30 AM
    // (Skip and Sleep do not end a preset's span).
    const QPoint sleep = bars->SegmentRect(1, 4).center();
    // The menu opens on the release of the right button, as the day selection does on that of the
    // left.
    QMouseEvent right(QEvent::MouseButtonRelease, sleep, bars->mapToGlobal(sleep), Qt::RightButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bars, &right);
    ASSERT_NE(page->m_pSlotMenu, nullptr);
    ASSERT_EQ(page->m_pSlotMenu->actions().size(), 1);
    // The segment clicked starts at 22:00 with Sleep. The search goes back over Sleep and the
    // 18:00 Skip to preset 2 at 12:00, and forward to the next real preset, Tuesday's 7:30.
    EXPECT_EQ(page->m_pSlotMenu->actions()[0]->text(),
              "Preset 2 : from <Monday, 12:00 PM>  <Tuesday, 7:30 AM>");
    // Closes the popup so that it does not stay open into the next test.
    page->m_pSlotMenu->close();
}

// With nothing but Skip in the table there is no preset to draw or to switch to, so the bars stay
// uncoloured, the opening does not read the clock and no span menu is made.
TEST_F(SchedulePage, TableWithoutRealPresetsHasNoColoursAndNoClockCheck) {
    {
        std::lock_guard lock(engine.Mutex());
        // A reference into the simulator's store, so the writes change what the device will
        // answer. It must be used only while the lock is held.
        std::vector<uint8_t>& s = orvsim::SimBlob(Device(), "schedule.01", 85);
        // The preset bytes stand at 3, 6, 9 and so on up to 84: byte 0 is the enabled byte and the
        // preset is the third byte of a slot. The value 8 is Skip on a device with 8 presets.
        for (size_t i = 3; i < s.size(); i += 3)
            s[i] = 8;
    }
    Open();
    EXPECT_FALSE(page->WeekBars()->HasColours());
    EXPECT_TRUE(Frames(orv::TC_GET_RTC_DATETIME).empty());
    const QPoint p = page->WeekBars()->SegmentRect(2, 2).center();
    // Called directly, so the missing menu is down to the table and not to a click that went
    // astray.
    page->ShowSlotMenu(2, 2, p);
    EXPECT_EQ(page->m_pSlotMenu, nullptr);
}

TEST_F(SchedulePage, InvalidStartTimesShowAsNotSet) {
    {
        std::lock_guard lock(engine.Mutex());
        std::vector<uint8_t>& s = orvsim::SimBlob(Device(), "schedule.01", 85);
        // 1 + 12 + 3 = 16 is the hour of Monday's second slot, and 1 + 24 + 7 = 32 is the minute
        // of Tuesday's third. Both values lie one past the valid range.
        s[1 + 12 + 3] = 24; // Monday Time 2 at 24:00
        s[1 + 24 + 7] = 60; // Tuesday Time 3 at 18:60
    }
    // The cells must read the same at each of the three scales; a new page is opened for each,
    // since the scale is set before opening.
    for (int scale : {1000, 1250, 2000}) {
        context.scale = scale;
        Open();
        EXPECT_EQ(TimeCell(1, 1), "--------");
        EXPECT_EQ(PresetCell(1, 1), "----");
        EXPECT_EQ(TimeCell(2, 2), "--------");
        EXPECT_EQ(PresetCell(2, 2), "----");
    }
}

TEST_F(SchedulePage, GetShowsTheDeviceClockAndNoticesAStoppedOne) {
    Open();
    // The simulator's clock is manual: 60 seconds on, 9:30 has become 9:31 without the test
    // waiting.
    clock.Advance(60 * 1000);
    page->OnGetTime();
    EXPECT_EQ(PickedTime().minute(), 31);
    EXPECT_TRUE(Boxes().empty());
    {
        std::lock_guard lock(engine.Mutex());
        orvsim::SimStopClock(Device(), true);
    }
    // A single reading cannot tell a stopped clock from a running one. Two readings 2 seconds
    // apart that give the same time can.
    page->OnGetTime();
    clock.Advance(2000);
    page->OnGetTime();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Error !\r\nDevice's clock is not working.");
}

// The opening reads the clock twice a second apart, and a time that has not moved between the two
// is reported.
TEST_F(SchedulePage, AStoppedClockIsToldWhenThePageOpens) {
    {
        std::lock_guard lock(engine.Mutex());
        orvsim::SimStopClock(Device(), true);
    }
    Open();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Error !\r\nDevice's clock is not working.");
}

TEST_F(SchedulePage, SetSendsThePickersAndReadsThemBack) {
    Open();
    Control<QDateEdit>(page.get(), 1185)->setDate(QDate(2025, 12, 31));
    // Editing a picker stops the live display; otherwise the next tick would overwrite what the
    // user is typing.
    Control<QTimeEdit>(page.get(), 1182)->setTime(QTime(23, 59, 59));
    EXPECT_EQ(page->m_bClockRunning, 0); // the edited time waits for Set
    engine.ClearLog();
    page->OnSetTime();
    const auto sets = Frames(orv::TC_SET_RTC_DATETIME);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_FALSE(sets[0].addressed);
    // 2025-12-31 is a Wednesday.
    EXPECT_EQ(sets[0].params, (std::vector<uint8_t>{25, 12, 31, 3, 23, 59, 59}));
    EXPECT_TRUE(Boxes().empty());
    // The read-back was accepted, so the display counts on from the new time.
    EXPECT_EQ(page->m_bClockRunning, 1);
}

TEST_F(SchedulePage, ReadBackTwoSecondsAheadMeansTheClockIsNotWorking) {
    Open();
    // The faked reading is the stored time plus 2 seconds. With 8:00:10 set below it gives second
    // 12, still a valid time, so it is the distance that gets it refused and not a bad field.
    engine.SetHandler(orv::TC_GET_RTC_DATETIME, [](auto&, orvsim::SimDevice& d, auto&) {
        std::vector<uint8_t> t = d.blobs["rtc"];
        t[6] = static_cast<uint8_t>(t[6] + 2);
        return orvsim::SimReply::MakeData(t);
    });
    Control<QTimeEdit>(page.get(), 1182)->setTime(QTime(8, 0, 10));
    page->OnSetTime();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Error !\r\nDevice's clock is not working.");
}

TEST_F(SchedulePage, SyncSetsTheDeviceToThePcTime) {
    Open();
    engine.ClearLog();
    page->OnSync();
    const auto sets = Frames(orv::TC_SET_RTC_DATETIME);
    ASSERT_EQ(sets.size(), 1u);
    // The PC clock is read after the sync and may have moved on by then, so hour and minute are
    // compared and the seconds are left out.
    const orv::SystemTime pc = pcClock.Now();
    EXPECT_EQ(sets[0].params[0], 24);
    EXPECT_EQ(sets[0].params[4], pc.hour);
    EXPECT_EQ(sets[0].params[5], pc.minute);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(PickedTime().hour(), 10);
    EXPECT_EQ(PickedDate(), QDate(2024, 5, 17));
}

// Between reads the display is worked out from the last reading and the time passed since. That
// only holds within the day, so crossing midnight needs a new read from the device.
TEST_F(SchedulePage, LiveClockCountsOnAndRereadsPastMidnight) {
    Open();
    {
        std::lock_guard lock(engine.Mutex());
        orvsim::SimSetClock(Device(), {24, 5, 18, 6, 23, 59, 50}); // Saturday
    }
    page->OnGetTime();
    ASSERT_EQ(PickedTime(), QTime(23, 59, 50));
    engine.ClearLog();
    // 23:59:50 plus 5 seconds is still the same day: the display shows 55 and no frame is sent.
    clock.Advance(5000);
    page->OnTimer();
    EXPECT_EQ(PickedTime().second(), 55);
    EXPECT_TRUE(Frames(orv::TC_GET_RTC_DATETIME).empty());
    // The marker stands over Saturday at 23:59.
    ASSERT_TRUE(page->WeekBars()->MarkerTip().has_value());
    EXPECT_EQ(page->m_wMarkerDay, 6);
    EXPECT_EQ(page->m_wMarkerMinute, 59);

    // 11 seconds after the reading it is 0:00:01 on Sunday, so this tick reads the device once and
    // takes date, time and marker day from the answer.
    clock.Advance(6000);
    page->OnTimer();
    EXPECT_EQ(Frames(orv::TC_GET_RTC_DATETIME).size(), 1u);
    EXPECT_EQ(PickedDate(), QDate(2024, 5, 19));
    EXPECT_EQ(PickedTime().hour(), 0);
    EXPECT_EQ(page->m_wMarkerDay, 0);

    // Less than a second later the display waits.
    engine.ClearLog();
    clock.Advance(500);
    page->OnTimer();
    EXPECT_EQ(PickedTime().hour(), 0);
    EXPECT_TRUE(engine.Log().empty());
}

TEST_F(SchedulePage, ADeviceAcquiredAgainShowsItsPoweredOnSchedule) {
    Open();
    {
        std::lock_guard lock(engine.Mutex());
        // Schedule 3 counted from 0. The simulator is changed behind the page's back, as if the
        // device had been altered elsewhere.
        orvsim::SimTrailer(Device())[3] = 2;
    }
    // Reads the trailer again, so the session knows the new powered-on schedule before the page is
    // told of the change.
    Acquire();
    // An empty port's selection reads nothing.
    auto empty = orv::Create();
    engine.ClearLog();
    page->OnDeviceChanged(empty.get());
    EXPECT_TRUE(engine.Log().empty());
    page->OnDeviceChanged(node.get());
    EXPECT_EQ(page->m_iSchedule, 2);
    // Schedule 3 is switched off in the chain, so the Enabled state must change along with the
    // selection.
    EXPECT_EQ(page->m_bEnabled, 0);
    EXPECT_EQ(Combo(1529)->currentIndex(), 2);
    EXPECT_EQ(TimeCell(0, 0), "8:00 AM");
    EXPECT_EQ(Label(1189)->text(), "Powered-on Schedule: 3 ");
}

TEST_F(SchedulePage, PresetNamesFollowTheAliases) {
    Open();
    orv::SetPresetAliasName(4, "Lobby");
    // The name and its bNamed mark are set separately, as in SetUp.
    orv::g_PresetAlias[4].bNamed = 1;
    // Index 4 is preset 5, and one call refreshes the row in the four slot lists.
    page->UpdatePresetName(4);
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(Combo(2020 + s)->itemText(4), "5-Lobby");
}

// The expected words of one language. The language number also picks the locale in SetUp, so the
// two orders must agree.
struct PageLanguageCase {
    const char* name;
    int language;
    const char* skip;
    const char* sleep;
    const char* noon;      // Monday's Time 2, 12:00
    const char* skipCell;  // Monday's Time 3
    const char* sleepCell; // Monday's Time 4
    const char* span;      // the popup of Monday's Sleep segment
};

class SchedulePageLanguage : public SchedulePage,
                             public ::testing::WithParamInterface<PageLanguageCase> {
protected:
    // The language and the default locale are both set before a test calls Open(), as the page
    // writes its lists and cells while opening.
    void SetUp() override {
        SchedulePage::SetUp();
        orv::g_bLanguage = static_cast<uint8_t>(GetParam().language);
        // Qt writes the pickers' times in the default locale, which the language support sets
        // with the UI language.
        m_savedLocale = QLocale();
        const char* const locales[] = {"en_US", "zh_TW", "zh_CN"};
        QLocale::setDefault(QLocale(locales[GetParam().language]));
    }
    void TearDown() override {
        // The page is destroyed first, still in its own language; then the globals go back, so
        // that later tests find the English texts they expect.
        SchedulePage::TearDown();
        orv::g_bLanguage = 0;
        QLocale::setDefault(m_savedLocale);
    }
    QLocale m_savedLocale;
};

// The words of the preset lists, the table, the pickers and the span popup are the page's
// language.
TEST_P(SchedulePageLanguage, ListsCellsAndPopupSpeakThePagesLanguage) {
    const PageLanguageCase& c = GetParam();
    Open();
    QComboBox* presets = Combo(2020);
    ASSERT_EQ(presets->count(), 10);
    EXPECT_EQ(presets->itemText(8), QString::fromUtf8(c.skip));
    EXPECT_EQ(presets->itemText(9), QString::fromUtf8(c.sleep));
    EXPECT_EQ(TimeCell(1, 1), QString::fromUtf8(c.noon));
    EXPECT_EQ(PresetCell(1, 2), QString::fromUtf8(c.skipCell));
    EXPECT_EQ(PresetCell(1, 3), QString::fromUtf8(c.sleepCell));
    // The pickers name the half of the day where the table does, in the same words: the table
    // writes the shown day's times as its pickers write them.
    EXPECT_EQ(Picker(0)->displayFormat(), c.language == 0 ? "h:mm AP" : "AP h:mm");
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(TimeCell(page->m_iShownDay, s), Picker(s)->text()) << s;

    orv::CWeekBars* bars = page->WeekBars();
    const QPoint sleep = bars->SegmentRect(1, 4).center();
    QMouseEvent right(QEvent::MouseButtonRelease, sleep, bars->mapToGlobal(sleep), Qt::RightButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bars, &right);
    ASSERT_NE(page->m_pSlotMenu, nullptr);
    ASSERT_EQ(page->m_pSlotMenu->actions().size(), 1);
    EXPECT_EQ(page->m_pSlotMenu->actions()[0]->text(), QString::fromUtf8(c.span));
    page->m_pSlotMenu->close();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, SchedulePageLanguage,
    ::testing::Values(
        PageLanguageCase{"English", 0, "Skip", "Sleep", "12:00 PM", "(Skip)", "(Sleep)",
                         "Preset 2 : from <Monday, 12:00 PM>  <Tuesday, 7:30 AM>"},
        PageLanguageCase{"TraditionalChinese", 1, "略過", "休眠", "下午 12:00", "(略過)", "(休眠)",
                         "預設組 2 : 從 <星期一, 下午 12:00>  <星期二, 上午 7:30>"},
        PageLanguageCase{"SimplifiedChinese", 2, "跳过", "休眠", "下午 12:00", "(跳过)", "(休眠)",
                         "预设组 2 : 从 <星期一, 下午 12:00>  <星期二, 上午 7:30>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulePage, PresetListsShowWholeNamesInTheirItemTooltips) {
    // Named before Open(), so the tooltip has to come from the first filling of the lists; the
    // rename further down covers the update.
    orv::SetPresetAliasName(4, "Evening Lecture Hall");
    orv::g_PresetAlias[4].bNamed = 1;
    Open();
    for (int s = 0; s < 4; ++s) {
        QComboBox* list = Combo(2020 + s);
        EXPECT_EQ(list->itemData(4, Qt::ToolTipRole).toString(), "5-Evening Lecture Hall");
        // The list keeps its own tooltip, the hint of its start time.
        EXPECT_EQ(list->toolTip(), QString::fromUtf8(orv::LocalText(orv::g_ScheduleTips, 11 + s)));
    }
    orv::SetPresetAliasName(4, "Lobby");
    page->UpdatePresetName(4);
    // A rename has to refresh the tooltip as well as the row's text, or the old name would still
    // show on hovering.
    EXPECT_EQ(Combo(2021)->itemData(4, Qt::ToolTipRole).toString(), "5-Lobby");
}

} // namespace

namespace {

// A matrix behind the link (on output 1 of another matrix): its page talks to it, not to the
// device on the link.
class SchedulePageBehindTheLink : public PageRig {
protected:
    // The two devices have different powered-on schedules, 1 and 3, so the number shown on the
    // page tells which of them was read.
    SchedulePageBehindTheLink()
        : PageRig("device 00 type=7 code=MX0202 sources=2 sinks=2 flags=0x0800 presets=8 "
                  "schedules=4 poweron=1 schedule1=on\n"
                  "device 00.01 type=7 code=MX0808 hw=2 fw=0x0105 sources=8 sinks=8 "
                  "features=0x0CF4 presets=8 schedules=4 clock=2024-05-17T09:30:00 poweron=3 "
                  "schedule3=on schedule3.all=08:00/1,09:00/2,10:00/3,11:00/4\n") {}
    void SetUp() override {
        // The rig first acquires the device on the link; the lines below then point the same node
        // at the matrix behind it.
        PageRig::SetUp();
        // The address of device 00.01. It starts with 2, where the rig's own node, on the link
        // itself, has 1.
        const uint8_t packet[9] = {2, 0, 0x00, 0x01};
        std::memcpy(node->m_bAddressPacket, packet, sizeof packet);
        ASSERT_EQ(orv::TcGetNodeDescriptor(node->m_bAddressPacket, &node->m_NodeDescX),
                  orv::Err_None);
        // Only the format is redone. The trailer in the session is still the link device's, so the
        // right schedule number must come from a read the page makes itself.
        context.session.SetFormat(orv::ChooseAvSettingFormat(node->m_NodeDescX.Prod_Type,
                                                             node->m_NodeDescX.Product_Code));
        engine.ClearLog();
    }
    void TearDown() override {
        page.reset();
        PageRig::TearDown();
    }
    std::unique_ptr<CSchedulePage> page;
};

TEST_F(SchedulePageBehindTheLink, ReadsAndWritesTheSelectedDevicesSchedules) {
    page = std::make_unique<CSchedulePage>(nullptr, &context);
    page->OnInitDialog();
    EXPECT_EQ(page->InitResult(), 1);
    EXPECT_EQ(page->m_iSchedule, 2) << "the matrix's powered-on schedule, not the link device's";
    const auto acquired = Frames(orv::TC_ACQUIRE_SCHEDULE);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(acquired.empty());
    for (const auto& f : acquired)
        EXPECT_TRUE(f.addressed && f.routed);
    // The clock reads, too, must name the matrix, or the page would show the time of the device on
    // the link.
    for (const auto& f : Frames(orv::TC_GET_RTC_DATETIME))
        EXPECT_TRUE(f.addressed);
}

} // namespace
