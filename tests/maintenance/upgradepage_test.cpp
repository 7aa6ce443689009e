// The upgrade page in the main window against the simulator: firmware programmed and verified,
// the EEPROM backed up, the LAN set up, the page's refusals, and the window's close during a job.
#include "link/common.h"
#include "maintenance/core/firmwarefile.h"
#include "maintenance/core/lansetupworker.h"
#include "maintenance/core/upgradetexts.h"
#include "maintenance/upgradepage.h"
#include "session/workermsg.h"
#include "settings/core/passwordstore.h"
#include "shell/core/shelltexts.h"
#include "shell/propsht.h"
#include "tests/mainwin/mainwinfixture.h"
#include "tests/shell/tempfolder.h"
#include "tests/sim/simcommands.h"
#include "tests/sim/simprogram.h"
#include "tests/support/firmwarebuilder.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <atomic>
#include <thread>

namespace orv {
namespace {

using orvtest::TempFolder;

// Clicks the page's controls as a user would, then compares three views of the result: the boxes
// recorded by prompts, the settings and node held by the program, and the memory of the simulated
// device. A test that starts a job detects the chain, gets its page from Acquire, queues the file
// and box answers before the click that uses them up, and waits in JobDone before it looks at
// results. The closing tests need no page: they hand LoopJob to the view under a real job's name
// and close the window. Simulator state is read under engine.Mutex().
const char* kChain = R"(
device 00 type=7 code=MX0808 flags=0x0800 fw=0x105 sources=8 sinks=8 features=0x0CF4 bootend=16 row=32 pmend=0x2B0 deviceid=0x0400 eeprom=16
device 00.02 type=5 code=MX0404 fw=0x101 sources=4 sinks=4 features=0x04F4
)";

class UpgradePageTest : public orvtest::MainWinFixture {
protected:
    UpgradePageTest() : MainWinFixture(kChain) {}

    // Returns null when no sheet opened or the sheet has no upgrade page, so callers assert on the
    // result before they touch a control.
    CUpgradePage* Acquire(CTuningNode* node) {
        // AcquireDevice is given no node, so the selection has to be made before it.
        Left()->Doc().Select(node);
        View()->AcquireDevice(1);
        if (!View()->m_pSheet)
            return nullptr;
        auto* page = qobject_cast<CUpgradePage*>(View()->m_pSheet->Page(PageKind::Upgrade));
        if (page)
            View()->m_pSheet->setCurrentWidget(page);
        return page;
    }
    void Click(CUpgradePage* page, int id) { Control<QAbstractButton>(page, id)->click(); }
    // Waits on both busy flags, so one helper serves the firmware, EEPROM and LAN jobs. It also
    // holds at once when no job was started, which is why the tests go on to check the text of the
    // last box.
    bool JobDone() {
        return orvtest::SpinUntil([] { return !g_bUpgradeBusy.load() && !g_bLanSetupBusy.load(); });
    }
    // Hands out the simulator's live root without locking; the caller holds engine.Mutex() for as
    // long as it uses the reference.
    orvsim::SimDevice& Device() { return *engine.Chain().Root(); }

    TempFolder m_folder;
};

TEST_F(UpgradePageTest, ProgramsTheFirmwareAndVerifiesIt) {
    Detect();
    CUpgradePage* page = Acquire(Root());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->PageReady());
    Control<QRadioButton>(page, IDC_UPG_FIRMWARE)->click();
    EXPECT_TRUE(FindControl(page, IDC_UPG_PROGRAM)->isEnabled());
    EXPECT_FALSE(FindControl(page, IDC_UPG_BACKUP)->isEnabled());
    EXPECT_EQ(Control<QLabel>(page, IDC_UPG_MODE)->text(), "Main program");

    const std::string path = m_folder.File("fw.abn");
    // The 9 must be the same number that ImageWord gets below, where the expected content is
    // computed again. The start 0x400 is the end of the boot loader: bootend=16 times 64.
    TempFolder::Write(path, orvtest::BuildFirmware("MX0808_300_0", 0x400, 2048, 192, 9));
    std::vector<std::string> statusAtBox;
    std::vector<int> barAtBox;
    // Runs while a box is being shown, which is the one moment to see the finished status and bar:
    // both are reset once the job is over.
    prompts.onShow = [&](const orvtest::FakePrompts::Shown&) {
        statusAtBox.push_back(StatusText());
        barAtBox.push_back(BarPercent());
    };
    prompts.QueueFile(path);
    prompts.QueueAnswer(MsgResult::Ok); // "Are you sure to update firmware ?"
    Click(page, IDC_UPG_PROGRAM);
    ASSERT_TRUE(JobDone());
    EXPECT_EQ(prompts.Last().text, LocalText(g_WorkerMsg, 5));
    // The question came before the job; the closing box over a finished bar and status.
    ASSERT_EQ(statusAtBox.size(), 2u);
    EXPECT_EQ(statusAtBox[1], "Programming done");
    EXPECT_EQ(barAtBox[1], 100);
    EXPECT_EQ(prompts.Last().caption, LocalText(g_WorkerMsg, 21));
    EXPECT_EQ(Control<QLabel>(page, IDC_UPG_MODE)->text(), "Main program")
        << "one spelling before and after a job";
    EXPECT_FALSE(Root()->m_NodeDescX.wDeviceFlags & kDeviceBootLoader);
    EXPECT_EQ(GetSettingPath(g_Setting.AbnFileName), path);
    {
        // The inner block gives the mutex back before the verification below, which needs the
        // simulator to answer again.
        std::lock_guard lock(engine.Mutex());
        EXPECT_EQ(orvsim::SimMpFlag(Device()), 0x1234);
        EXPECT_FALSE(Device().DeviceFlags() & 0x0400);
        const auto words = orvsim::SimProgramWords(Device(), 0x402, 1);
        // One program word reads back as three bytes, lowest first: a word 0x123456 would be 56,
        // 34, 12. Its top eight bits are not part of the comparison.
        const uint32_t w = orvtest::ImageWord(0x402, 9);
        EXPECT_EQ(words, (std::vector<uint8_t>{uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16)}));
    }

    prompts.QueueFile(path);
    Click(page, IDC_UPG_VERIFY);
    ASSERT_TRUE(JobDone());
    EXPECT_EQ(prompts.Last().text, LocalText(g_WorkerMsg, 1));
    EXPECT_EQ(statusAtBox.back(), "Verification done");
    EXPECT_EQ(barAtBox.back(), 100);
    // The hook refers to local vectors, so it is taken out while they still exist.
    prompts.onShow = nullptr;
    EXPECT_EQ(StatusText(), "Ready");
    EXPECT_EQ(BarPercent(), 0);
}

// The page asks the one same-device rule: a device whose product code is not the node's byte for
// byte (here only in its padding) is another device; nothing is asked, nothing written.
TEST_F(UpgradePageTest, AnotherDeviceAnsweringIsRefusedBeforeAnythingIsAsked) {
    Detect();
    CUpgradePage* page = Acquire(Root());
    ASSERT_NE(page, nullptr);
    Control<QRadioButton>(page, IDC_UPG_FIRMWARE)->click();
    const std::string path = m_folder.File("fw.abn");
    TempFolder::Write(path, orvtest::BuildFirmware("MX0808_300_0", 0x400, 64));
    // Changes the node's copy and leaves the simulator alone, so the two differ when the page
    // compares them. "MX0808" fills indexes 0 to 5, which makes index 6 the first padding blank.
    uint8_t* code = Root()->m_NodeDescX.Product_Code;
    ASSERT_EQ(code[6], ' ');
    code[6] = 0;
    // Detection has already shown a box, so the test counts from here; the file choice does not
    // count as a box.
    const size_t before = prompts.Count();
    prompts.QueueFile(path);
    Click(page, IDC_UPG_PROGRAM);
    // Checked without waiting: the refusal is made during the click, before a job exists.
    EXPECT_FALSE(g_bUpgradeBusy.load());
    ASSERT_EQ(prompts.Count(), before + 1);
    EXPECT_EQ(prompts.Last().text, LocalText(g_GeneralErr, 6));
    std::lock_guard lock(engine.Mutex());
    EXPECT_FALSE(Device().DeviceFlags() & 0x0400) << "the device stays in its main program";
}

// The refusals follow one another on the same page, so each must leave the page usable and the
// busy flag clear for the next.
TEST_F(UpgradePageTest, RefusesWhatTheJobCouldNotDo) {
    Detect();
    CUpgradePage* page = Acquire(Root());
    ASSERT_NE(page, nullptr);
    Control<QRadioButton>(page, IDC_UPG_FIRMWARE)->click();
    // A file for an older version asks first; Cancel starts nothing.
    const std::string old = m_folder.File("old.abn");
    // The name carries 101, below the fw=0x105 of the chain; the 300 used in the other MX0808
    // files lies above it and raises no such question.
    TempFolder::Write(old, orvtest::BuildFirmware("MX0808_101_0", 0x400, 64));
    prompts.QueueFile(old);
    // Answers are used in the order queued: Ok for the update question, then Cancel for the
    // version question, which is therefore the last box.
    prompts.QueueAnswer(MsgResult::Ok);
    prompts.QueueAnswer(MsgResult::Cancel);
    Click(page, IDC_UPG_PROGRAM);
    EXPECT_EQ(prompts.Last().text, GetPlainText(g_UpgradeMsg, 10, 0));
    EXPECT_FALSE(g_bUpgradeBusy.load());
    // A file whose first record is data.
    const std::string data = m_folder.File("data.abn");
    // This single record is the whole file, so the page finds data where it needs the record that
    // must come first.
    AbnRecord r;
    r.bType = kAbnData;
    r.wAddress = 0x400;
    r.data.assign(6, 0);
    TempFolder::Write(data, AbnRecordBytes(r));
    prompts.QueueFile(data);
    prompts.QueueAnswer(MsgResult::Ok);
    Click(page, IDC_UPG_PROGRAM);
    EXPECT_EQ(prompts.Last().text, "Error !\r\nABN file format is incorrect");
    EXPECT_FALSE(g_bUpgradeBusy.load());

    // An EEPROM image of the wrong size.
    Control<QRadioButton>(page, IDC_UPG_EEPROM)->click();
    const std::string small = m_folder.File("small.bin");
    // An image for 1024 bytes cannot fit this device, whose backup holds 4096 bytes of EEPROM.
    TempFolder::Write(small, orvtest::BuildEepromImage(1024));
    prompts.QueueFile(small);
    prompts.QueueAnswer(MsgResult::Ok);
    Click(page, IDC_UPG_PROGRAM);
    EXPECT_EQ(prompts.Last().text,
              FormatText("Error !\r\n%s: Incorrect file format\n\r", small.c_str()));
    EXPECT_FALSE(g_bUpgradeBusy.load());
}

// A file whose words all lie at the program end: the page takes the device into its boot loader,
// the job refuses the file before anything is written, and the device starts its program again.
TEST_F(UpgradePageTest, AFileWithoutAProgramIsRefusedAndTheDeviceRunsOn) {
    Detect();
    CUpgradePage* page = Acquire(Root());
    ASSERT_NE(page, nullptr);
    Control<QRadioButton>(page, IDC_UPG_FIRMWARE)->click();
    const std::string path = m_folder.File("beyond.abn");
    // 0xAC00 is pmend=0x2B0 times 64, the first address past the program, so none of the 128 words
    // falls inside it.
    TempFolder::Write(path, orvtest::BuildFirmware("MX0808_300_0", 0xAC00, 128, 192, 9));
    prompts.QueueFile(path);
    prompts.QueueAnswer(MsgResult::Ok); // "Are you sure to update firmware ?"
    Click(page, IDC_UPG_PROGRAM);
    // Unlike the refusals in the test above, this one comes from the running job, so the test has
    // to wait for it.
    ASSERT_TRUE(JobDone());
    EXPECT_EQ(prompts.Last().text, LocalText(g_WorkerMsg, 27));
    EXPECT_EQ(prompts.Last().icon, MsgIcon::Stop);
    EXPECT_EQ(Control<QLabel>(page, IDC_UPG_MODE)->text(), "Main program");
    // The node's flags and the simulator's are both checked: the program must have noticed the
    // restart as well as caused it.
    EXPECT_FALSE(Root()->m_NodeDescX.wDeviceFlags & kDeviceBootLoader);
    std::lock_guard lock(engine.Mutex());
    EXPECT_EQ(orvsim::SimMpFlag(Device()), 0x1234);
    EXPECT_FALSE(Device().DeviceFlags() & 0x0400);
}

TEST_F(UpgradePageTest, BacksUpTheEeprom) {
    {
        std::lock_guard lock(engine.Mutex());
        // Puts a recognisable pair into the EEPROM behind the program's back, so the backup can
        // have it from the device alone.
        orvsim::SimWriteMemory(Device(), 0x04, 0x10, {0xDE, 0xAD});
    }
    Detect();
    CUpgradePage* page = Acquire(Root());
    ASSERT_NE(page, nullptr);
    Control<QRadioButton>(page, IDC_UPG_EEPROM)->click();
    ASSERT_TRUE(FindControl(page, IDC_UPG_BACKUP)->isEnabled());
    const std::string path = m_folder.File("backup.bin");
    prompts.QueueFile(path);
    Click(page, IDC_UPG_BACKUP);
    ASSERT_TRUE(JobDone());
    EXPECT_EQ(prompts.Last().text, LocalText(g_WorkerMsg, 5));
    const auto file = TempFolder::Read(path);
    // Two leading bytes and 4096 of EEPROM. EEPROM address 0x10 is therefore found at file offset
    // 0x12.
    ASSERT_EQ(file.size(), 4098u);
    EXPECT_EQ(file[0], 0x12);
    EXPECT_EQ(file[1], 0x34);
    EXPECT_EQ(file[2 + 0x10], 0xDE);
    EXPECT_EQ(file[2 + 0x11], 0xAD);
    // The backup's file is the EEPROM's path from now on.
    EXPECT_EQ(GetSettingPath(g_Setting.EepromFileName), path);
    EXPECT_EQ(Control<QLineEdit>(page, IDC_UPG_PATH)->text().toStdString(), path);
}

TEST_F(UpgradePageTest, SetsUpTheLanModule) {
    Detect();
    CUpgradePage* page = Acquire(Root());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(FindControl(page, IDC_LAN_PROGRAM)->isEnabled());
    auto* password = Control<QLineEdit>(page, IDC_LAN_PASSWORD);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->maxLength(), 8);
    Control<QLineEdit>(page, IDC_LAN_PORT)->setText("6000");
    // The tab makes the password unacceptable; the page says so and starts no job, although the
    // port is good.
    password->setText("a\tb");
    Click(page, IDC_LAN_PROGRAM);
    EXPECT_EQ(prompts.Last().text, LocalText(g_UpgradeRefusal, 7));
    EXPECT_FALSE(g_bLanSetupBusy.load());

    password->setText("pa55");
    Click(page, IDC_LAN_PROGRAM);
    ASSERT_TRUE(JobDone());
    EXPECT_EQ(prompts.Last().text, "Done！");
    EXPECT_EQ(g_Setting.ServicePort, 6000u);
    EXPECT_EQ(GetLanPassword(g_Setting), "pa55");
    const uint8_t* status = View()->Session().m_DeviceStatus;
    // The port is stored low byte first: 6000 is 0x1770, so byte 18 holds 0x70 and byte 19 holds
    // 0x17. The session's copy must agree with the device's trailer checked below.
    EXPECT_EQ(status[18] | (status[19] << 8), 6000);
    {
        std::lock_guard lock(engine.Mutex());
        const auto& trailer = orvsim::SimTrailer(Device());
        EXPECT_EQ(trailer[18] | (trailer[19] << 8), 6000);
        EXPECT_EQ(std::string(trailer.begin() + 20, trailer.begin() + 24), "pa55");
    }

    // An empty password keeps the stored one, without a word.
    password->clear();
    Control<QLineEdit>(page, IDC_LAN_PORT)->setText("6001");
    // One more box than this means the closing "Done！" came alone, with no remark about the empty
    // password.
    const size_t boxes = prompts.Count();
    Click(page, IDC_LAN_PROGRAM);
    ASSERT_TRUE(JobDone());
    EXPECT_EQ(prompts.Count(), boxes + 1);
    EXPECT_EQ(prompts.Last().text, "Done！");
    EXPECT_EQ(GetLanPassword(g_Setting), "pa55");
    std::lock_guard lock(engine.Mutex());
    const auto& trailer = orvsim::SimTrailer(Device());
    EXPECT_EQ(trailer[18] | (trailer[19] << 8), 6001);
    // The explicit length 5 takes in the zero after "pa55"; built from the literal alone the
    // string would stop before it. The new port must not have disturbed the password next to it.
    EXPECT_EQ(std::string(trailer.begin() + 20, trailer.begin() + 25), std::string("pa55\0", 5));
}

// A store that answers like a desktop without a keyring: what it is given lives for the run only.
class RunOnlyStore : public MemoryPasswordStore {
public:
    // Keeps the password so that Read still finds it, and returns false to tell the caller it will
    // not outlast the run.
    bool Write(const std::string& password) override {
        MemoryPasswordStore::Write(password);
        return false;
    }
};

struct KeyringCase {
    const char* name;
    bool keyring;
};

class LanPasswordStore : public UpgradePageTest,
                         public ::testing::WithParamInterface<KeyringCase> {};

// The password the user sets goes to the store at once; without a keyring the user hears once
// that it lives until Orvanta closes, with one, nothing.
TEST_P(LanPasswordStore, TellsOnceWhenThePasswordLivesForTheRunOnly) {
    MemoryPasswordStore keyring;
    RunOnlyStore runOnly;
    PasswordStore* store = GetParam().keyring ? static_cast<PasswordStore*>(&keyring) : &runOnly;
    // Takes the store out again on every way out of the test, a failed ASSERT included. It is
    // declared after the two stores and so destroyed before them, which keeps the program from
    // holding a pointer to a dead one.
    struct Installed {
        explicit Installed(PasswordStore* s) { SetPasswordStore(s); }
        ~Installed() { SetPasswordStore(nullptr); }
    } installed(store);
    Detect();
    CUpgradePage* page = Acquire(Root());
    ASSERT_NE(page, nullptr);
    Control<QLineEdit>(page, IDC_LAN_PORT)->setText("6000");
    auto* password = Control<QLineEdit>(page, IDC_LAN_PASSWORD);
    // The boxes each Program shows: the notice (when due) as the password is set, then the end.
    const std::string notice = LocalText(g_UpgradeRefusal, 10);
    const bool tell = !GetParam().keyring;
    struct Step {
        const char* typed;
        std::vector<std::string> boxes;
    };
    // The empty entry keeps "pa55" and sets nothing. The third step is the real proof of "once":
    // "w0rd" is a new password, yet the notice must not come back.
    const Step steps[] = {{"pa55", tell ? std::vector<std::string>{notice, "Done！"}
                                        : std::vector<std::string>{"Done！"}},
                          {"", {"Done！"}},
                          {"w0rd", {"Done！"}}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        const size_t before = prompts.Count();
        password->setText(step.typed);
        Click(page, IDC_LAN_PROGRAM);
        ASSERT_TRUE(JobDone());
        const auto all = prompts.All();
        std::vector<std::string> shown;
        for (size_t i = before; i < all.size(); ++i)
            shown.push_back(all[i].text);
        EXPECT_EQ(shown, step.boxes);
        // Two boxes are expected just in the first step without a keyring; the notice is the
        // earlier one, at index before.
        if (shown.size() == 2) {
            EXPECT_EQ(all[before].icon, MsgIcon::Information);
        }
    }
    // Holds for both stores, since RunOnlyStore writes to memory before it reports false.
    EXPECT_EQ(store->Read(), std::optional<std::string>("w0rd"));
    EXPECT_EQ(GetLanPassword(g_Setting), "w0rd");
}

INSTANTIATE_TEST_SUITE_P(Stores, LanPasswordStore,
                         ::testing::Values(KeyringCase{"Keyring", true},
                                           KeyringCase{"NoKeyring", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradePageTest, FirmwareGoesOnlyToTheDeviceOnTheLink) {
    Detect();
    // Port 2 of the root, the device 00.02 of the chain.
    CTuningNode* behind = Root()->Child(2);
    ASSERT_NE(behind, nullptr);
    CUpgradePage* page = Acquire(behind);
    ASSERT_NE(page, nullptr);
    Control<QRadioButton>(page, IDC_UPG_FIRMWARE)->click();
    const std::string path = m_folder.File("rx.abn");
    // The file suits the device itself, by code and by a version above its fw=0x101, so its place
    // behind the root is what gets it refused.
    TempFolder::Write(path, orvtest::BuildFirmware("MX0404_300_0", 0x400, 64));
    prompts.QueueFile(path);
    Click(page, IDC_UPG_VERIFY);
    EXPECT_EQ(prompts.Last().text, LocalText(g_UpgradeRefusal, 3));
    EXPECT_FALSE(g_bUpgradeBusy.load());
}

// A LAN group greyed as a whole says why under it, whole in every language: over TCP/IP (which
// the user can change), on a device without a LAN module and on one in its boot loader (which has
// no LAN setup), where the firmware stays offered.
TEST_F(UpgradePageTest, AGreyedLanGroupSaysWhy) {
    Detect();
    CUpgradePage* page = Acquire(Root());
    ASSERT_NE(page, nullptr);
    auto* reason = Control<QLabel>(page, IDC_LAN_REASON);
    // The descriptor as detected; each case starts again from this copy, so a feature or flag
    // changed for one case does not leak into the next.
    const NodeDescriptor read = Root()->m_NodeDescX;
    const uint8_t savedLanguage = g_bLanguage;
    struct Case {
        const char* name;
        uint8_t linkType;
        bool lanModule;
        bool bootLoader;
        int row; // of g_LanReasonText, 0 none
    };
    // The combined cases fix which reason wins: a missing LAN module (2) comes before the boot
    // loader (3), and the boot loader before TCP/IP (1).
    for (const Case& c :
         {Case{"Serial", 0, true, false, 0}, Case{"TcpIp", 1, true, false, 1},
          Case{"NoLanModule", 0, false, false, 2}, Case{"BootLoader", 0, true, true, 3},
          Case{"BootLoaderOverTcpIp", 1, true, true, 3},
          Case{"NoLanModuleInBootLoader", 0, false, true, 2}}) {
        SCOPED_TRACE(c.name);
        g_Setting.LinkType = c.linkType;
        Root()->m_NodeDescX = read;
        if (!c.lanModule)
            Root()->m_NodeDescX.wFeatureFlags &= ~kFeatureLan;
        SetBootLoaderRunning(Root()->m_NodeDescX, c.bootLoader);
        for (uint8_t language = 0; language < 3; ++language) {
            g_bLanguage = language;
            page->RefreshUI(Root());
            EXPECT_EQ(FindControl(page, IDC_LAN_PROGRAM)->isEnabled(), c.row == 0);
            EXPECT_TRUE(FindControl(page, IDC_UPG_FIRMWARE)->isEnabled());
            EXPECT_TRUE(FindControl(page, IDC_UPG_REBOOT)->isEnabled());
            // isVisibleTo asks whether the label would show if the page did, so the answer does
            // not depend on the window being on screen.
            EXPECT_EQ(reason->isVisibleTo(page), c.row != 0);
            if (!c.row)
                continue;
            EXPECT_EQ(reason->text(), QString::fromUtf8(LocalText(g_LanReasonText, c.row)));
            // Measures the text in the label's own font: a translation longer than the label is
            // wide fails here, under the language named in the message.
            EXPECT_LE(reason->fontMetrics().horizontalAdvance(reason->text()), reason->width())
                << "language " << int(language);
            EXPECT_LE(reason->geometry().right(), page->minimumWidth());
        }
    }
    // The language is a global of the program, so it is put back for the tests that follow.
    g_bLanguage = savedLanguage;
}

TEST_F(UpgradePageTest, NoNodeLeavesEveryDeviceControlDisabled) {
    // Built directly rather than through Acquire, which needs a node to select; OnInitDialog
    // therefore has to be called by hand.
    CUpgradePage page(nullptr, View());
    page.OnInitDialog();
    for (int id : {IDC_UPG_PROGRAM, IDC_UPG_VERIFY, IDC_UPG_BACKUP, IDC_UPG_REBOOT,
                   IDC_UPG_FIRMWARE, IDC_UPG_EEPROM, IDC_LAN_PROGRAM, IDC_LAN_PASSWORD})
        EXPECT_FALSE(FindControl(&page, id)->isEnabled()) << id;
}

// A job that runs until it is stopped; it notes whether it saw the pause.
struct LoopJob {
    // Atomic because the job's thread writes it while the test's thread may read.
    std::atomic<bool> sawPause{false};
    std::atomic<bool> ended{false};
    // The returned body keeps a pointer to this LoopJob, so the object must outlive the job: the
    // tests see the job end before it goes out of scope.
    JobBody Body() {
        return [this](JobControl& control, IJobReport&) {
            while (control.CheckPoint()) {
                if (control.PauseRequested())
                    sawPause = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            sawPause = true;
            // Set after the loop, so it tells the test that CheckPoint has returned false.
            ended = true;
            JobEnd end;
            end.bStopped = true;
            return end;
        };
    }
};

TEST_F(UpgradePageTest, ClosingDuringProgrammingPausesAsksAndStops) {
    frame->show();
    LoopJob job;
    ASSERT_TRUE(View()->StartJob(kProgramJobName, &g_bUpgradeBusy, job.Body(), nullptr));
    prompts.QueueAnswer(MsgResult::Cancel);
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(prompts.Last().text, LocalText(g_MainFrameText, 1));
    EXPECT_EQ(prompts.Last().buttons, MsgButtons::OkCancel);
    EXPECT_TRUE(View()->Jobs().Running());
    // Cancel must undo the pause made for the question, or the programming would stay halted with
    // the window open.
    EXPECT_FALSE(View()->Jobs().Paused());
    EXPECT_FALSE(job.ended.load());

    prompts.QueueAnswer(MsgResult::Ok);
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(job.ended.load()); // stopped and joined before the window went
    // The flag may fall a little after close returns, so the test waits for it instead of reading
    // it once.
    EXPECT_TRUE(orvtest::SpinUntil([] { return !g_bUpgradeBusy.load(); }));
}

TEST_F(UpgradePageTest, ClosingAsksTheQuestionOfTheRunningJob) {
    frame->show();
    LoopJob verify;
    ASSERT_TRUE(View()->StartJob(kVerifyJobName, &g_bUpgradeBusy, verify.Body(), nullptr));
    prompts.QueueAnswer(MsgResult::Cancel);
    EXPECT_FALSE(frame->close());
    // Same busy flag as the programming job but another question, so the choice rests on the job
    // and not on the flag.
    EXPECT_EQ(prompts.Last().text, LocalText(g_MainFrameText, 2));
    // The stop is already asked for when the pause comes, and the job must still end: a pause that
    // held it would make Join fail.
    View()->Jobs().RequestStop();
    View()->Jobs().Pause();
    ASSERT_TRUE(View()->Jobs().Join(5000));
    // The next job is started on the same view, so the first must be fully over.
    ASSERT_TRUE(orvtest::SpinUntil([] { return !g_bUpgradeBusy.load(); }));

    LoopJob lan;
    ASSERT_TRUE(View()->StartJob(kLanSetupJobName, &g_bLanSetupBusy, lan.Body(), nullptr));
    prompts.QueueAnswer(MsgResult::Ok);
    // The window is still open here because the first close was cancelled.
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(prompts.Last().text, LocalText(g_MainFrameText, 3));
    EXPECT_TRUE(lan.ended.load());
    EXPECT_TRUE(orvtest::SpinUntil([] { return !g_bLanSetupBusy.load(); }));
}

} // namespace
} // namespace orv
