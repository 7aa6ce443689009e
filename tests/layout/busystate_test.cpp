// While a job runs the status bar names it and says where it is, and every command and page
// control that the busy rule refuses is shown disabled; when it ends each comes back as its page
// wants it, also when the page changed it meanwhile.
#include "link/common.h"
#include "maintenance/upgradepage.h"
#include "mainwinfixture.h"
#include "session/commands.h"
#include "shell/jobstatus.h"
#include "shell/propsht.h"
#include "shell/statusprogress.h"
#include "tests/support/casename.h"
#include "widgets/busygate.h"
#include "widgets/controlid.h"

#include <QApplication>
#include <QStatusBar>

#include <atomic>
#include <memory>

namespace orvtest {
namespace {

class BusyState : public MainWinFixture {
protected:
    // Starts a programming job that reports 43 % and runs until released.
    void StartHeldJob() {
        ASSERT_TRUE(View()->StartJob(
            orv::kProgramJobName, &orv::g_bUpgradeBusy,
            [release = m_release](orv::JobControl&, orv::IJobReport& report) {
                report.Progress(43);
                while (!release->load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return orv::JobEnd{};
            },
            nullptr));
    }
    QString Status() { return frame->statusBar()->currentMessage(); }
    bool Enabled(QWidget* page, int id) { return orv::FindControl(page, id)->isEnabled(); }

    std::shared_ptr<std::atomic<bool>> m_release = std::make_shared<std::atomic<bool>>(false);
};

TEST_F(BusyState, AJobDisablesWhatItsRuleRefusesAndNamesItselfUntilItEnds) {
    frame->show();
    Detect();
    Left()->Doc().Select(Root());
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    ASSERT_NE(View()->m_pSheet, nullptr) << prompts.Last().text;
    auto* page = static_cast<orv::CUpgradePage*>(View()->m_pSheet->m_pUpgradePage);
    View()->m_pSheet->setCurrentWidget(page);
    QApplication::processEvents();
    ASSERT_TRUE(Enabled(page, orv::IDC_UPG_PROGRAM));
    ASSERT_FALSE(Enabled(page, orv::IDC_UPG_BACKUP)); // the firmware has no backup
    ASSERT_TRUE(frame->Action(orv::ID_DETECT_DEVICE)->isEnabled());

    StartHeldJob();
    ASSERT_TRUE(SpinUntil([&] { return Status() == "Programming: 43 %"; }))
        << Status().toStdString();
    for (int id : {orv::ID_DETECT_DEVICE, orv::ID_CONNECT_DEVICE, orv::ID_DISCONNECT_DEVICE,
                   orv::ID_REBOOT_DEVICE, orv::ID_COMMUNICATION_PORT})
        EXPECT_FALSE(frame->Action(id)->isEnabled()) << id;
    EXPECT_FALSE(orv::Commands().Run(orv::ID_DETECT_DEVICE));
    for (int id :
         {orv::IDC_UPG_PROGRAM, orv::IDC_UPG_VERIFY, orv::IDC_UPG_REBOOT, orv::IDC_LAN_PROGRAM})
        EXPECT_FALSE(Enabled(page, id)) << id;
    EXPECT_TRUE(Enabled(page, orv::IDC_UPG_FIRMWARE)); // choosing the target is no device call

    // A command's prompt comes and goes: the job's text comes back, not "Ready".
    frame->statusBar()->showMessage("Detect device");
    frame->statusBar()->clearMessage();
    EXPECT_EQ(Status(), "Programming: 43 %");
    // The page refreshes meanwhile and enables its buttons: they wait for the job's end.
    page->RefreshUI(Root());
    EXPECT_FALSE(Enabled(page, orv::IDC_UPG_PROGRAM));

    m_release->store(true);
    ASSERT_TRUE(SpinUntil([] { return orv::g_bUpgradeBusy.load() == 0; }));
    QApplication::processEvents();
    EXPECT_TRUE(Enabled(page, orv::IDC_UPG_PROGRAM));
    EXPECT_TRUE(Enabled(page, orv::IDC_UPG_VERIFY));
    EXPECT_TRUE(Enabled(page, orv::IDC_UPG_REBOOT));
    EXPECT_FALSE(Enabled(page, orv::IDC_UPG_BACKUP));
    EXPECT_TRUE(frame->Action(orv::ID_DETECT_DEVICE)->isEnabled());
    EXPECT_TRUE(frame->Action(orv::ID_CONNECT_DEVICE)->isEnabled());
    EXPECT_EQ(Status(), "Ready");
    EXPECT_FALSE(orv::BusyStateShown());
}

struct StatusCase {
    int language;
    const char* job;
    const char* started;
    const char* at43;
    const char* done; // while the closing box of a job that did all it was asked is up
};

class JobStatusText : public ::testing::TestWithParam<StatusCase> {
protected:
    void SetUp() override { m_saved = orv::g_bLanguage; }
    void TearDown() override { orv::g_bLanguage = m_saved; }
    uint8_t m_saved = 0;
};

TEST_P(JobStatusText, NamesTheJobThenWhereItIsThenWhatItSaysOfItselfThenThatItIsDone) {
    const StatusCase& c = GetParam();
    orv::g_bLanguage = static_cast<uint8_t>(c.language);
    QStatusBar bar;
    orv::CStatusProgress progress(&bar);
    int busyChanges = 0;
    orv::CJobStatus status(&bar, &progress, [&] { ++busyChanges; });
    status.OnJobStarted(c.job);
    EXPECT_EQ(bar.currentMessage(), QString::fromUtf8(c.started));
    EXPECT_EQ(busyChanges, 1);
    status.OnJobProgress(43);
    EXPECT_EQ(bar.currentMessage(), QString::fromUtf8(c.at43));
    EXPECT_EQ(progress.value(), 43);
    status.OnJobStatus("Detecting devices: 3 found");
    EXPECT_EQ(bar.currentMessage(), "Detecting devices: 3 found");
    // The body returned, done: the bar full and the status saying so before the closing box.
    orv::JobEnd end;
    end.bDone = true;
    status.OnJobFinished(c.job, end);
    EXPECT_EQ(bar.currentMessage(), QString::fromUtf8(c.done));
    EXPECT_EQ(progress.value(), progress.maximum());
    // The end handler's own bar reset moves the bar only.
    status.OnJobProgress(0);
    EXPECT_EQ(bar.currentMessage(), QString::fromUtf8(c.done));
    status.OnJobEnded(c.job);
    EXPECT_TRUE(status.Text().isEmpty());
    EXPECT_TRUE(bar.currentMessage().isEmpty());
    EXPECT_EQ(progress.value(), 0);
    EXPECT_EQ(busyChanges, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, JobStatusText,
    ::testing::Values(
        StatusCase{0, "program", "Programming", "Programming: 43 %", "Programming done"},
        StatusCase{1, "program", "正在燒錄", "正在燒錄：43 %", "燒錄完成"},
        StatusCase{2, "program", "正在烧录", "正在烧录：43 %", "烧录完成"},
        StatusCase{0, "backup", "Backing up", "Backing up: 43 %", "Backup done"},
        StatusCase{0, "detect", "Detecting devices", "Detecting devices: 43 %", "Detection done"},
        StatusCase{0, "apply-node", "Applying the selected device's settings",
                   "Applying the selected device's settings: 43 %",
                   "Selected device's settings applied"},
        StatusCase{1, "apply-node", "正在套用所選裝置的設定", "正在套用所選裝置的設定：43 %",
                   "已套用所選裝置的設定"},
        StatusCase{0, "apply-to-all", "Applying to the group's devices",
                   "Applying to the group's devices: 43 %", "Applied to the group's devices"},
        StatusCase{2, "apply-to-all", "正在应用到群组的设备", "正在应用到群组的设备：43 %",
                   "已应用到群组的设备"},
        StatusCase{0, "lansetup", "Setting up the LAN module", "Setting up the LAN module: 43 %",
                   "LAN module set up"}),
    [](const auto& info) {
        const int language = info.param.language;
        return orvtest::CaseName(info.param.job) + (language == 0   ? "_English"
                                                    : language == 1 ? "_Traditional"
                                                                    : "_Simplified");
    });

// A job that failed or was stopped leaves the status and the bar clear under its box: the box
// says what happened.
TEST(JobStatusEnd, AJobNotDoneClearsTheStatusAndTheBarBeforeItsBox) {
    QStatusBar bar;
    orv::CStatusProgress progress(&bar);
    orv::CJobStatus status(&bar, &progress, {});
    for (const bool stopped : {false, true}) {
        status.OnJobStarted("program");
        status.OnJobProgressPermille(990);
        EXPECT_EQ(bar.currentMessage(), "Programming: 99 %");
        orv::JobEnd end;
        end.bDone = stopped; // a stop wins over what the body said
        end.bStopped = stopped;
        status.OnJobFinished("program", end);
        EXPECT_TRUE(bar.currentMessage().isEmpty());
        EXPECT_TRUE(status.Text().isEmpty());
        EXPECT_EQ(progress.value(), 0);
        status.OnJobEnded("program");
    }
}

// A job that cannot know its total: the bar is busy, the status names the job without a percent
// and then says what the job said of itself; done, the bar is full under the closing box and
// empty once the job is over.
TEST(JobStatusUnknownTotal, ABusyBarUntilTheJobIsDone) {
    QStatusBar bar;
    orv::CStatusProgress progress(&bar);
    orv::CJobStatus status(&bar, &progress, {});
    status.OnJobStarted("detect");
    status.OnJobProgressUnknown();
    EXPECT_EQ(progress.minimum(), 0);
    EXPECT_EQ(progress.maximum(), 0);
    EXPECT_EQ(bar.currentMessage(), "Detecting devices");
    status.OnJobStatus("Detecting devices: 3 found");
    EXPECT_EQ(bar.currentMessage(), "Detecting devices: 3 found");
    EXPECT_EQ(progress.maximum(), 0);
    orv::JobEnd end;
    end.bDone = true;
    status.OnJobFinished("detect", end);
    EXPECT_EQ(bar.currentMessage(), "Detection done");
    EXPECT_EQ(progress.maximum(), 100);
    EXPECT_EQ(progress.value(), 100);
    status.OnJobEnded("detect");
    EXPECT_EQ(progress.maximum(), 100);
    EXPECT_EQ(progress.value(), 0);
}

} // namespace
} // namespace orvtest
