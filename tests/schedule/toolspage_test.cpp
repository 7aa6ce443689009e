// The tools page against the simulator: a whole clock calibration on fake clocks against the
// simulator's drifting clock, the calibration state kept in the settings, the compensation codes
// and the remote-control ID.
#include "link/common.h"
#include "pages/scheduletexts.h"
#include "pages/toolspage.h"
#include "session/deviceclock.h"
#include "settings/core/settingsrecord.h"
#include "tests/schedule/pagerig.h"
#include "tests/schedule/pcclockguard.h"
#include "widgets/controlid.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <cmath>

#include <sys/time.h>

namespace {

using orv::Control;
using orv::CToolsPage;
using orv::FindControl;
using orvtest::PageRig;

const char* kChain = "device 00 type=7 code=MX0808 hw=2 fw=0x0105 sources=8 sinks=8 "
                     "features=0x0CF4 clock=2024-05-17T08:00:00\n";

class ToolsPage : public PageRig {
protected:
    ToolsPage() : PageRig(kChain) {}

    void SetUp() override {
        PageRig::SetUp();
        orv::g_Setting = orv::SettingRecord();
        m_setsBefore = orvtest::PcClockSetAttempts();
    }
    void TearDown() override {
        page.reset();
        // Nothing the page did may have touched the PC's clock.
        EXPECT_EQ(orvtest::PcClockSetAttempts(), m_setsBefore);
        orv::g_Setting = orv::SettingRecord();
        PageRig::TearDown();
    }

    CToolsPage& Open() {
        page = std::make_unique<CToolsPage>(nullptr, &context);
        page->resize(page->minimumSize());
        page->OnInitDialog();
        return *page;
    }
    QWidget* Ctl(int id) { return FindControl(page.get(), id); }
    QComboBox* Combo(int id) { return static_cast<QComboBox*>(Ctl(id)); }
    QTime TimeOf(int id) { return static_cast<QTimeEdit*>(Ctl(id))->time(); }
    void SetDeviceCodes(uint8_t digital, uint8_t analog) {
        std::lock_guard lock(engine.Mutex());
        orvsim::SimBlob(Device(), "rtccomp", 2) = {digital, analog};
    }
    std::vector<uint8_t> DeviceCodes() {
        std::lock_guard lock(engine.Mutex());
        return orvsim::SimBlob(Device(), "rtccomp", 2);
    }
    void SetDrift(double ppm) {
        std::lock_guard lock(engine.Mutex());
        orvsim::SimSetClockDrift(Device(), ppm);
    }

    std::unique_ptr<CToolsPage> page;
    int m_setsBefore = 0;
};

TEST(PcClockGuard, CountsEveryAttempt) {
    const int before = orvtest::PcClockSetAttempts();
    timeval tv{};
    EXPECT_EQ(settimeofday(&tv, nullptr), -1);
    timespec ts{};
    EXPECT_EQ(clock_settime(CLOCK_REALTIME, &ts), -1);
    EXPECT_EQ(orvtest::PcClockSetAttempts(), before + 2);
}

struct DriftCase {
    const char* name;
    double ppm;         // the simulator's clock
    uint32_t pcSeconds; // PC time between Start and End (and the link's own time)
    int question;       // g_ToolsMsg key asked
    uint8_t stored;     // compensation byte sent on OK
};

class Calibration : public ToolsPage, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(Calibration, MeasuresTheDriftItWasSetTo) {
    const DriftCase& c = GetParam();
    SetDrift(c.ppm);
    Open();
    pcClock.SetNow(2024, 5, 17, 9, 15, 30, 640);
    page->OnStartCalibration();
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
    // The device was set to the PC's whole second and both start times are stored.
    const auto sets = Frames(orv::TC_SET_RTC_DATETIME);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].params, (std::vector<uint8_t>{24, 5, 17, 5, 9, 15, 31}));
    EXPECT_EQ(orv::g_Setting.CalibPcStart, (orv::CalibStamp{24, 5, 17, 9, 15, 32}));
    EXPECT_EQ(orv::g_Setting.CalibDeviceStart, (orv::CalibStamp{24, 5, 17, 9, 15, 32}));
    EXPECT_TRUE(orv::g_Setting.OptionFlags & orv::kOptionCalibrating);
    EXPECT_FALSE(Ctl(1251)->isEnabled());
    EXPECT_TRUE(Ctl(1252)->isEnabled());
    EXPECT_TRUE(page->CalibTimerRunning());

    clock.Advance(c.pcSeconds * 1000u);
    prompts.QueueAnswer(orv::MsgResult::Ok);
    page->OnEndCalibration();
    const auto boxes = prompts.All();
    ASSERT_EQ(boxes.size(), 2u);
    // The device gained or lost whole seconds over the PC's; the figure is the float the page
    // computes from them (250 ppm shows as 250.000015).
    const int64_t gained = std::llround(c.pcSeconds * c.ppm / 1e6);
    const float ppm = orv::CalibrationPpm(0, 0, c.pcSeconds + gained, c.pcSeconds);
    EXPECT_NEAR(ppm, c.ppm, 0.001);
    EXPECT_EQ(boxes[0].text, orv::FormatText(orv::LocalText(orv::g_ToolsMsg, c.question),
                                             static_cast<double>(ppm)));
    EXPECT_EQ(boxes[0].buttons, orv::MsgButtons::OkCancel);
    EXPECT_EQ(boxes[1].text, "Done !");
    EXPECT_EQ(DeviceCodes(), (std::vector<uint8_t>{c.stored, 0}));
    // The calibration has ended; its start times stay.
    EXPECT_FALSE(orv::g_Setting.OptionFlags & orv::kOptionCalibrating);
    EXPECT_TRUE(Ctl(1251)->isEnabled());
    EXPECT_FALSE(Ctl(1252)->isEnabled());
    EXPECT_FALSE(page->CalibTimerRunning());
    EXPECT_EQ(orv::g_Setting.CalibPcStart[5], 32);
}

INSTANTIATE_TEST_SUITE_P(Drifts, Calibration,
                         ::testing::Values(DriftCase{"Slow", -150.0, 20000, 9, 150},
                                           DriftCase{"Fast", 250.0, 16000, 11, 250},
                                           // 300 ppm stores the low 8 bits: 44.
                                           DriftCase{"VeryFast", 300.0, 20000, 11, 44}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolsPage, AnAccurateClockAndAShortIntervalStoreNothing) {
    SetDrift(50.0);
    Open();
    page->OnStartCalibration();
    clock.Advance(20000 * 1000u);
    page->OnEndCalibration();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Device's clock is accurate");
    EXPECT_EQ(DeviceCodes(), (std::vector<uint8_t>{0, 0}));

    // Less than four hours of PC time: told, and the calibration still ends.
    prompts.Clear();
    page->OnStartCalibration();
    clock.Advance(14000 * 1000u);
    page->OnEndCalibration();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], orv::LocalText(orv::g_ToolsMsg, 13));
    EXPECT_FALSE(orv::g_Setting.OptionFlags & orv::kOptionCalibrating);

    // A PC clock set back a day meanwhile does not pass as a long interval.
    prompts.Clear();
    page->OnStartCalibration();
    clock.Advance(5 * 3600 * 1000u);
    pcClock.Shift(-86400 * 1000LL);
    page->OnEndCalibration();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], orv::LocalText(orv::g_ToolsMsg, 13));
}

TEST_F(ToolsPage, ARunningCalibrationSurvivesARestart) {
    Open();
    page->OnStartCalibration();
    const orv::SettingRecord kept = orv::g_Setting;
    // The settings record goes through the settings file at exit and at the next start.
    uint8_t bytes[orv::kSettingBytes];
    orv::EncodeSetting(kept, bytes);
    orv::g_Setting = orv::DecodeSetting(bytes);
    page.reset();

    Open();
    EXPECT_TRUE(static_cast<QRadioButton*>(Ctl(1221))->isChecked());
    EXPECT_FALSE(Ctl(1251)->isEnabled());
    EXPECT_TRUE(Ctl(1252)->isEnabled());
    EXPECT_TRUE(page->CalibTimerRunning());
    EXPECT_EQ(page->m_bCalibDisplay, 1);
    EXPECT_EQ(TimeOf(1277),
              QTime(kept.CalibPcStart[3], kept.CalibPcStart[4], kept.CalibPcStart[5]));
    EXPECT_EQ(static_cast<QDateEdit*>(Ctl(1286))->date(), QDate(2024, 5, 17));

    // Manual mode is refused while it runs.
    static_cast<QRadioButton*>(Ctl(1279))->click();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], orv::LocalText(orv::g_ToolsMsg, 5));
    EXPECT_TRUE(static_cast<QRadioButton*>(Ctl(1221))->isChecked());
    EXPECT_FALSE(orv::g_Setting.OptionFlags & orv::kOptionManualCalib);

    // Paused, the next opening starts no display.
    static_cast<QAbstractButton*>(Ctl(1017))->click();
    EXPECT_TRUE(orv::g_Setting.OptionFlags & orv::kOptionTimePaused);
    EXPECT_FALSE(page->CalibTimerRunning());
    Open();
    EXPECT_FALSE(page->CalibTimerRunning());
    EXPECT_EQ(page->m_bPauseUpdate, 1);
    EXPECT_TRUE(Ctl(1252)->isEnabled());
}

TEST_F(ToolsPage, CurrentTimesOnceASecond) {
    Open();
    // Nothing read yet: every picker shows a dash, no made-up date or time.
    for (int id : {1276, 1277, 1284, 1285, 1286, 1287, 1288, 1289})
        EXPECT_EQ(static_cast<QAbstractSpinBox*>(Ctl(id))->text(), "-") << id;
    // Clearing Pause while no calibration runs starts the display anyway.
    EXPECT_FALSE(page->CalibTimerRunning());
    static_cast<QAbstractButton*>(Ctl(1017))->click();
    static_cast<QAbstractButton*>(Ctl(1017))->click();
    EXPECT_TRUE(page->CalibTimerRunning());
    EXPECT_EQ(page->m_bCalibDisplay, 1);
    clock.Advance(3000);
    page->OnTimer();
    EXPECT_EQ(TimeOf(1285).hour(), 10);
    EXPECT_EQ(TimeOf(1289).hour(), 8);
    // A reading at midnight is a time like any other.
    pcClock.SetNow(2024, 5, 18, 0, 0, 0, 0);
    page->OnTimer();
    EXPECT_EQ(TimeOf(1285), QTime(0, 0));
    EXPECT_NE(static_cast<QAbstractSpinBox*>(Ctl(1285))->text(), "-");
    EXPECT_EQ(static_cast<QDateEdit*>(Ctl(1284))->date(), QDate(2024, 5, 18));
    const auto reads = Frames(orv::TC_GET_RTC_DATETIME);
    ASSERT_FALSE(reads.empty());
    EXPECT_FALSE(reads.back().addressed);

    // A device that stops answering stops the display; the timer keeps running.
    orvsim::SimFaults silent;
    silent.silent = true;
    engine.SetFaults(silent);
    page->OnTimer();
    EXPECT_EQ(page->m_bCalibDisplay, 0);
    EXPECT_TRUE(page->CalibTimerRunning());
}

TEST_F(ToolsPage, CompensationCodesAndRows) {
    // Digital code 4 shows "+ 30" on opening; analog code 32 is one step down.
    SetDeviceCodes(4, 32);
    Open();
    EXPECT_EQ(Combo(1602)->currentIndex(), 3);
    EXPECT_EQ(Combo(1602)->currentText(), "+ 30 second per million seconds");
    EXPECT_EQ(Combo(1522)->currentIndex(), 32);
    EXPECT_EQ(Combo(1522)->currentText(), "adjust -1 steps");
    EXPECT_EQ(Combo(1522)->itemText(0), "adjust +31 steps");
    EXPECT_EQ(Combo(1522)->itemText(31), "No adjustment");
    // By Get the same code 4 is "No adjustment".
    page->OnGetCompensation();
    EXPECT_EQ(Combo(1602)->currentIndex(), 0);

    // Set: row 4 ("- 10") is code 5, row 0 of the analog combo 31 steps up.
    Combo(1602)->setCurrentIndex(4);
    Combo(1522)->setCurrentIndex(0);
    page->OnSetCompensation();
    EXPECT_EQ(DeviceCodes(), (std::vector<uint8_t>{5, 31}));
    EXPECT_EQ(Boxes().back(), "Done !");
    const auto sets = Frames(orv::TC_SET_RTC_COMPENSATION);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_TRUE(sets[0].addressed);
}

TEST_F(ToolsPage, ACodeWithoutARowShowsNoSelectionAndSendsNothing) {
    // A calibration stored 150 in the digital position.
    SetDeviceCodes(150, 0);
    Open();
    EXPECT_EQ(Combo(1602)->currentIndex(), -1);
    EXPECT_EQ(Combo(1522)->currentIndex(), 31);
    engine.ClearLog();
    page->OnSetCompensation();
    EXPECT_TRUE(Frames(orv::TC_SET_RTC_COMPENSATION).empty());
    EXPECT_TRUE(Boxes().empty());
    Combo(1602)->setCurrentIndex(1);
    page->OnSetCompensation();
    EXPECT_EQ(DeviceCodes(), (std::vector<uint8_t>{1, 0}));
}

TEST_F(ToolsPage, RemoteIdSetAndGetReadTheSameWay) {
    {
        std::lock_guard lock(engine.Mutex());
        orvsim::SimTrailer(Device())[17] = 0x48; // on, ID 5
    }
    Acquire();
    Open();
    EXPECT_TRUE(Ctl(1281)->isEnabled());
    EXPECT_EQ(Combo(1281)->count(), 17);
    EXPECT_EQ(Combo(1281)->itemText(0), "Disable Remote Control ID");
    EXPECT_EQ(Combo(1281)->itemText(16), "ID: 16");
    // The same rule at opening as after Get.
    EXPECT_EQ(Combo(1281)->currentIndex(), 5);
    page->OnGetRemoteId();
    EXPECT_EQ(Combo(1281)->currentIndex(), 5);

    Combo(1281)->setCurrentIndex(16);
    page->OnSetRemoteId();
    EXPECT_EQ(Boxes().back(), "Done !");
    page->OnGetRemoteId();
    EXPECT_EQ(Combo(1281)->currentIndex(), 16);

    // Disabling sends option 1 with 0, 0, 0, 0.
    engine.ClearLog();
    Combo(1281)->setCurrentIndex(0);
    page->OnSetRemoteId();
    const auto options = Frames(orv::TC_SET_OPTION);
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[0].params, (std::vector<uint8_t>{1, 0, 0, 0, 0}));
}

TEST_F(ToolsPage, RemoteIdOfAnotherDeviceIsRefused) {
    Open();
    std::memcpy(node->m_NodeDescX.Product_Code, "MX1616  ", 8);
    engine.ClearLog();
    page->OnSetRemoteId();
    EXPECT_TRUE(Frames(orv::TC_SET_OPTION).empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], orv::LocalText(orv::g_GeneralErr, 6));
}

TEST_F(ToolsPage, ManualModeAndDevicesWithoutAClock) {
    Open();
    static_cast<QRadioButton*>(Ctl(1279))->click();
    EXPECT_TRUE(orv::g_Setting.OptionFlags & orv::kOptionManualCalib);
    EXPECT_TRUE(Ctl(1602)->isEnabled());
    EXPECT_FALSE(Ctl(1251)->isEnabled());
    EXPECT_FALSE(Ctl(1252)->isEnabled());
    static_cast<QRadioButton*>(Ctl(1221))->click();
    EXPECT_FALSE(orv::g_Setting.OptionFlags & orv::kOptionManualCalib);
    EXPECT_FALSE(Ctl(1602)->isEnabled());
    EXPECT_TRUE(Ctl(1251)->isEnabled());

    // Without the clock and remote-ID flags both groups are off and nothing is read.
    node->m_NodeDescX.wFeatureFlags = 0;
    engine.ClearLog();
    Open();
    EXPECT_TRUE(engine.Log().empty());
    EXPECT_FALSE(Ctl(1363)->isEnabled());
    EXPECT_FALSE(Ctl(1251)->isEnabled());
    EXPECT_FALSE(Ctl(1057)->isEnabled());
    EXPECT_FALSE(Ctl(1281)->isEnabled());
}

// A calibration greyed because the clock cannot be read (none, or the boot loader runs) shows
// no adjustment in both combos, not the first row of the analog list (+31 steps).
TEST_F(ToolsPage, AGreyedCalibrationShowsNoAdjustment) {
    struct Case {
        const char* name;
        uint16_t features;
        bool bootLoader;
    };
    for (const Case& c : {Case{"NoClock", 0x0400, false}, Case{"BootLoader", 0x0CF4, true}}) {
        SCOPED_TRACE(c.name);
        node->m_NodeDescX.wFeatureFlags = c.features;
        orv::SetBootLoaderRunning(node->m_NodeDescX, c.bootLoader);
        Open();
        EXPECT_FALSE(Ctl(1522)->isEnabled());
        EXPECT_EQ(Combo(1602)->currentText(), "No adjustment");
        EXPECT_EQ(Combo(1522)->currentText(), "No adjustment");
    }
}

// The PC's row labels speak the page's language, whole and clear of the pickers beside them.
TEST_F(ToolsPage, ThePcLabelsSpeakThePagesLanguage) {
    const char* const pc[] = {"PC:", "電腦 :", "电脑 :"};
    const uint8_t saved = orv::g_bLanguage;
    for (uint8_t language = 0; language < 3; ++language) {
        SCOPED_TRACE(int(language));
        orv::g_bLanguage = language;
        Open();
        for (auto [label, picker] : {std::pair{1373, 1276}, std::pair{1374, 1284}}) {
            auto* text = Control<QLabel>(page.get(), label);
            EXPECT_EQ(text->text(), QString::fromUtf8(pc[language]));
            EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), text->width());
            EXPECT_LT(text->geometry().right(), Ctl(picker)->x());
        }
    }
    orv::g_bLanguage = saved;
}

TEST_F(ToolsPage, BasicModeDeviceIsToldAtOpening) {
    {
        std::lock_guard lock(engine.Mutex());
        Device().basicMode = true;
    }
    Open();
    EXPECT_EQ(page->InitResult(), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], orv::LocalText(orv::g_LinkErr, 3));
}

} // namespace
