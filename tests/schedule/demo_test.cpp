// The whole program against the demo chain: a user detects the devices, connects the matrix,
// makes a schedule that shows as bars over the week, saves and recalls it, syncs the device
// clock and reads it back, and opens the tools page.
#include "pages/schedulepage.h"
#include "pages/toolspage.h"
#include "pages/weekbars.h"
#include "session/commands.h"
#include "shell/propsht.h"
#include "tests/mainwin/mainwinfixture.h"
#include "tests/sim/simclock.h"
#include "tests/sim/simcommands.h"
#include "tests/support/fakelocaltime.h"
#include "widgets/controlid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include <fstream>
#include <sstream>

namespace {

using orv::Control;

std::string DemoChain() {
    std::ifstream in(ORV_DEMO_CHAIN);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DemoSchedule : public orvtest::MainWinFixture {
protected:
    DemoSchedule() : MainWinFixture(DemoChain()), pcClock(2024, 5, 17, 10, 0, 0) {}

    void SetUp() override {
        MainWinFixture::SetUp();
        pcClock.SetNow(2024, 5, 17, 10, 0, 0);
        orv::SetLocalTimeSource(&pcClock);
        frame->show();
        Detect();
        prompts.Clear();
    }
    void TearDown() override {
        orv::SetLocalTimeSource(nullptr);
        MainWinFixture::TearDown();
    }

    orvtest::FakeLocalTime pcClock;
};

TEST_F(DemoSchedule, MakeSaveRecallAScheduleAndSyncTheClock) {
    ASSERT_NE(Root(), nullptr) << TreeDump();
    Left()->Doc().Select(Root());
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    orv::CAllControlsSheet* sheet = View()->m_pSheet;
    ASSERT_NE(sheet, nullptr);
    auto* page = qobject_cast<orv::CSchedulePage*>(sheet->m_pSchedulePage);
    ASSERT_NE(page, nullptr);
    sheet->setCurrentWidget(page);
    ASSERT_TRUE(page->PageReady());
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_EQ(page->m_iSchedule, 0);
    EXPECT_EQ(Control<QLabel>(page, 1189)->text(), "Powered-on Schedule: 1 on");
    EXPECT_EQ(Control<QLabel>(page, 1123 + 4)->text(), "7:30 AM");
    EXPECT_TRUE(page->WeekBars()->HasColours());

    // Tuesday: 6:00 preset 3, 9:00 preset 4, 17:00 preset 1, 21:30 Sleep; saved, not activated.
    const int tue[4][3] = {{6, 0, 2}, {9, 0, 3}, {17, 0, 0}, {21, 30, 17}};
    for (int s = 0; s < 4; ++s) {
        Control<QTimeEdit>(page, 1093 + s)->setTime(QTime(tue[s][0], tue[s][1]));
        Control<QComboBox>(page, 2020 + s)->setCurrentIndex(tue[s][2]);
    }
    Control<QComboBox>(page, 1151)->setCurrentIndex(2);
    Control<QPushButton>(page, 1018)->click();
    EXPECT_EQ(page->WeekBars()->SegmentColour(2, 4), 3);
    EXPECT_EQ(page->WeekBars()->SegmentColour(2, 2), 1);
    Control<QPushButton>(page, 1562)->click(); // Save; Cancel: not now
    {
        std::lock_guard lock(engine.Mutex());
        const auto& s = orvsim::SimBlob(*engine.Chain().Root(), "schedule.00", 85);
        EXPECT_EQ(s[1 + 24], 6);
        EXPECT_EQ(s[1 + 24 + 11], 17);
    }
    // Schedule 2 becomes the powered-on one; then back to schedule 1.
    auto* schedules = Control<QComboBox>(page, 1529);
    schedules->setCurrentIndex(1);
    emit schedules->activated(1);
    Control<QPushButton>(page, 1057)->click();
    EXPECT_EQ(View()->m_Session.m_bPowerOnSchedule, 1);
    schedules->setCurrentIndex(0);
    emit schedules->activated(0);
    EXPECT_EQ(Control<QLabel>(page, 1123 + 8)->text(), "6:00 AM");

    // Sync, then Get reads the PC's time back from the device.
    prompts.Clear();
    Control<QPushButton>(page, 1187)->click();
    clock.Advance(3000);
    Control<QPushButton>(page, 1183)->click();
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_EQ(Control<QDateEdit>(page, 1185)->date(), QDate(2024, 5, 17));
    const QTime shown = Control<QTimeEdit>(page, 1182)->time();
    const orv::SystemTime pc = pcClock.Now();
    EXPECT_LE(std::abs(shown.secsTo(QTime(pc.hour, pc.minute, pc.second))), 1);

    // The tools page of the same device opens with its compensation read.
    auto* tools = qobject_cast<orv::CToolsPage*>(sheet->m_pToolsPage);
    ASSERT_NE(tools, nullptr);
    sheet->setCurrentWidget(tools);
    EXPECT_TRUE(tools->PageReady());
    EXPECT_EQ(tools->InitResult(), 1);
    EXPECT_EQ(Control<QComboBox>(tools, 1602)->currentIndex(), 0);
}

} // namespace
