// The fault matrix: the whole console on a pseudo-terminal and over TCP/IP, with the device
// falling silent, answering late, answering in pieces, answering with a bad sum, dropping its
// TCP/IP connection or losing its pseudo-terminal in the middle of a job. Each case must end
// with a clear message within the protocol's time-outs, with the window's event loop running all
// the while (also while the UI thread itself waits for the device), with nothing lost from the
// settings, alias and topology files, and with the device left as the jobs promise (an
// interrupted firmware job leaves the application marked invalid).
#include "consolerig.h"
#include "link/common.h"
#include "link/linkhooks.h"
#include "link/tuningcontrol.h"
#include "maintenance/upgradepage.h"
#include "pages/matrixpage.h"
#include "pages/routinglayout.h"
#include "pages/schedulepage.h"
#include "pages/scheduletexts.h"
#include "session/commands.h"
#include "session/pagetext.h"
#include "session/workermsg.h"
#include "shell/propsht.h"
#include "tests/broadnode/chainfixture.h"
#include "tests/broadnode/chainrig.h"
#include "tests/sim/simprogram.h"
#include "tests/sim/simtext.h"
#include "tests/support/firmwarebuilder.h"
#include "topology/core/detectworker.h"
#include "widgets/controlid.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace {

using orvtest::SteadyClock;
using orvtest::Wire;

enum class Job { Detect, Firmware, PresetSave, ScheduleSave, ApplyAll };
enum class Fault { Silence, Late, Chunks, BadSum, Dropped, Closed };

// What the matrix needs to know of a job.
struct JobSpec {
    const char* name;
    // Frames sent before the fault strikes: a detection has read the matrix (on the UI thread,
    // then on the worker) and goes on to its port; a firmware job has written its first page
    // (the application marked invalid) and is writing the second; a save strikes at once.
    int framesBefore;
    // The read time-outs (pseudo-terminal ms) that the commands failing after the fault wait: five
    // for the sync byte of the port read of the detection (250 + 60 per layer) and the port-mode
    // check (250) of the read of the matrix that follows a silent port, five of the failed
    // transfer and the mode change of the firmware job, and of each of a save's two tries; the
    // prompt read of each of a text command's two tries.
    uint32_t failingMs;
    // Their fixed waits (a text command's wait before its reply and before its second try).
    uint32_t fixedMs;
    // A late reply is the device's way for this many frames.
    int lateFrames;
    // A save made on the UI thread tries again: a dropped connection is made again meanwhile.
    bool retries;
    // The command the fault strikes is answered with a status only, whose sum the frame layer
    // does not check: a bad sum there is an answer.
    bool statusOnly;
    // A text command of the broadcast chain (no sum to spoil; faults of the text console).
    bool text;
    // Questions before the job starts: a detection over a changed topology offers to save it
    // first (the answer keeps the file as it is), a firmware job asks to be sure.
    int questions;
};

const JobSpec& JobRow(Job j) {
    static const JobSpec specs[] = {
        {"Detect", 2, 5 * 370 + 250, 0, 4, false, false, false, 1},
        {"Firmware", 14, 5 * (200 + 100), 0, 4, false, false, false, 1},
        {"PresetSave", 0, 2 * 5 * 250, 0, 1, true, true, false, 0},
        {"ScheduleSave", 0, 2 * 5 * 300, 0, 1, true, true, false, 0},
        // Apply All on the chain's first device reaches its two ports: the second strikes.
        {"ApplyAll", 1, 2 * 200, 2 * 165 + 200, 1, true, false, true, 0}};
    return specs[static_cast<int>(j)];
}

const char* FaultName(Fault f) {
    static const char* names[] = {"Silence", "Late", "Chunks", "BadSum", "Dropped", "Closed"};
    return names[static_cast<int>(f)];
}

struct FaultCase {
    Job job;
    Wire wire;
    Fault fault;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << JobRow(c.job).name << "/" << orvtest::WireName(c.wire) << "/" << FaultName(c.fault);
}

// A matrix with a receiver on its one port; the matrix has a boot loader and program memory for
// the firmware job, presets and schedules.
const char* kChain = R"(
device 00 type=7 code=MX0808 flags=0x0800 fw=0x105 sources=2 sinks=1 features=0x0CF4 bootend=16 row=32 pmend=0x2B0 deviceid=0x0400 eeprom=16 presets=8
device 00.00 type=8 code=RX0101 fw=0x101 sources=1 sinks=1
)";

// Waits of the pseudo-terminal; TCP/IP counts its time-outs in three times as many polls.
uint32_t WireFactor(Wire w) {
    return w == Wire::Tcp ? 3 : 1;
}

// A late binary reply comes after the first read time-out of every command of these jobs (at
// most 370 ms on the pseudo-terminal) but well within the five reads the sync byte gets (100 ms
// at least); a late text reply comes in the second half of its prompt read (200 ms, or 300).
uint32_t LateMs(Job j, Wire w) {
    return JobRow(j).text ? (w == Wire::Tcp ? 150 : 100) : 400 * WireFactor(w);
}

// The text console's own faults (the echo still comes).
orvsim::SimTextFaults TextFaultsOf(Job j, Fault f, Wire w) {
    orvsim::SimTextFaults t;
    if (f == Fault::Late)
        t.lateMs = LateMs(j, w);
    if (f == Fault::Chunks) {
        t.chunkSize = 3;
        t.chunkGapMs = 2;
    }
    return t;
}

orvsim::SimFaults FaultsOf(Job j, Fault f, Wire w) {
    orvsim::SimFaults s;
    switch (f) {
    case Fault::Silence:
    case Fault::Closed:
        s.silent = true;
        break;
    case Fault::Late:
        s.replyDelayMs = JobRow(j).text ? 0 : LateMs(j, w);
        break;
    case Fault::Chunks:
        s.chunkSize = JobRow(j).text ? 0 : 7;
        s.chunkGapMs = 2;
        break;
    case Fault::BadSum:
        s.badSum = true;
        break;
    case Fault::Dropped:
        break; // the connection goes; the device answers the next one as ever
    }
    return s;
}

// Late and chunked replies are the device's way for a few frames; the other faults stay.
int Lasting(Job j, Fault f) {
    return f == Fault::Late || f == Fault::Chunks ? JobRow(j).lateFrames : -1;
}

// Whether the job gets through: late and chunked answers are answers, a save's second try goes
// over the connection made again, and a status with a bad sum is still a status.
bool Completes(Job j, Fault f) {
    return f == Fault::Late || f == Fault::Chunks || (f == Fault::Dropped && JobRow(j).retries) ||
           (f == Fault::BadSum && JobRow(j).statusOnly);
}

// The longest a job may take from the fault to its closing box: each command that fails waits
// five read time-outs for its sync byte, each late reply its delay, and the rest of the job and a
// loaded machine get two seconds.
uint32_t BoundMs(Job j, Wire w, Fault f) {
    const bool fails = !Completes(j, f) || f == Fault::Dropped;
    const uint32_t failing = fails ? JobRow(j).failingMs * WireFactor(w) + JobRow(j).fixedMs : 0;
    const uint32_t late = f == Fault::Late ? Lasting(j, f) * LateMs(j, w) : 0;
    return failing + late + 2000;
}

// A hand-built chain: a transmitter with a repeater (and a receiver behind it) on port 1 and a
// receiver on port 2.
std::unique_ptr<orv::CTuningNode> HandBuiltChain() {
    auto top = orv::BuildNewTopology(0);
    orv::CTuningNode* rep = orvtest::PlaceDevice(top.get(), 1, orvtest::kRepeater);
    orvtest::PlaceDevice(rep, 0, orvtest::kRx300);
    orvtest::PlaceDevice(top.get(), 2, orvtest::kRx200);
    return top;
}

class FaultMatrix : public orvtest::ConsoleRig, public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override {
        if (GetParam().job != Job::ApplyAll) {
            StartConsole(GetParam().wire, kChain);
        } else {
            m_handBuilt = HandBuiltChain();
            std::string chain;
            orvtest::AppendSimNodes(*m_handBuilt, &chain, nullptr);
            StartConsole(GetParam().wire, chain);
        }
        // A dropped connection is made again in the product's own time, longer than the purge
        // before a caller's next try: that try must wait for it, not fail on a connection being
        // made. Set while no reader runs (the console opens the link itself).
        if (GetParam().fault == Fault::Dropped)
            orv::GetLinkTiming().socketReconnectPauseMs = orv::LinkTiming{}.socketReconnectPauseMs;
    }
    void TearDown() override { StopConsole(); }

    void DetectAll() {
        KeepTheFileAsItIs();
        orv::Commands().Run(orv::ID_DETECT_DEVICE);
        ASSERT_TRUE(orvtest::SpinEvents([] { return !orv::AnyWorkerBusy(); }));
        ASSERT_EQ(timed.Last().text, "Done !\r\nA total of 2 device(s) detected");
    }

    // The answer to the question about a changed topology before a detection or the close.
    void KeepTheFileAsItIs() {
        if (Left()->Doc().IsModified())
            timed.QueueAnswer(orv::MsgResult::DontSave);
    }

    // Detects, connects the matrix and shows its page of kind.
    template <typename Page> Page* OpenPage(orv::PageKind kind) {
        DetectAll();
        Left()->Doc().Select(Left()->Doc().Root());
        View()->AcquireDevice(1);
        EXPECT_NE(View()->m_pSheet, nullptr);
        if (!View()->m_pSheet)
            return nullptr;
        auto* page = dynamic_cast<Page*>(View()->m_pSheet->Page(kind));
        EXPECT_NE(page, nullptr);
        if (!page)
            return nullptr;
        View()->m_pSheet->setCurrentWidget(page);
        EXPECT_TRUE(page->PageReady());
        m_page = page;
        return page;
    }

    // Brings the console to where the job starts.
    void Prepare(Job j) {
        switch (j) {
        case Job::Detect:
            DetectAll();
            break;
        case Job::Firmware: {
            // The upgrade page on the firmware, with the matrix in its boot loader so the page
            // starts the job at once.
            auto* page = OpenPage<orv::CUpgradePage>(orv::PageKind::Upgrade);
            ASSERT_NE(page, nullptr);
            orv::Control<QRadioButton>(page, orv::IDC_UPG_FIRMWARE)->click();
            ASSERT_EQ(orv::TcChangeMode(nullptr, 0x5A), orv::Err_None);
            m_firmwarePath = FolderFile("MyFirmware.abn");
            m_firmware = orvtest::BuildFirmware("MX0808_300_0", 0x400, 1024, 192, 9);
            orvtest::TempFolder::Write(m_firmwarePath, m_firmware);
            break;
        }
        case Job::PresetSave:
            ASSERT_NE(OpenPage<orv::CMatrixPage>(orv::PageKind::Matrix), nullptr);
            break;
        case Job::ScheduleSave:
            ASSERT_NE(OpenPage<orv::CSchedulePage>(orv::PageKind::Schedule), nullptr);
            break;
        case Job::ApplyAll:
            // The chain's first device selected, as a click on it does.
            Left()->Doc().SetManual(true);
            Left()->InstallTopology(std::move(m_handBuilt));
            Left()->Doc().Select(Left()->Doc().Root());
            Frame()->UpdateCommandStates();
            ASSERT_TRUE(Frame()->Action(orv::ID_APPLY_ALL_DEVICES)->isEnabled());
            break;
        }
    }

    // Starts the job as the user does; a save runs to its end before this returns.
    void Start(Job j) {
        switch (j) {
        case Job::Detect:
            KeepTheFileAsItIs();
            orv::Commands().Run(orv::ID_DETECT_DEVICE);
            break;
        case Job::Firmware:
            timed.QueueFile(m_firmwarePath);
            timed.QueueAnswer(orv::MsgResult::Ok); // "Are you sure to update firmware ?"
            orv::Control<QAbstractButton>(m_page, orv::IDC_UPG_PROGRAM)->click();
            break;
        case Job::PresetSave:
            orv::Control<QAbstractButton>(m_page, orv::kIdSave)->click();
            break;
        case Job::ScheduleSave:
            orv::Control<QAbstractButton>(m_page, 1562)->click(); // Save
            break;
        case Job::ApplyAll:
            orv::Commands().Run(orv::ID_APPLY_ALL_DEVICES);
            break;
        }
    }

    // The closing box of the job.
    std::string ExpectedText(Job j, Fault f, bool completes) {
        switch (j) {
        case Job::Detect:
            // A terminal gone, or a reply lost with its connection, is a lost link, not a chain
            // that ends early: the matrix was found before it.
            if (f == Fault::Closed || f == Fault::Dropped)
                return std::string(orv::LocalText(orv::g_LinkErr, 5)) + "\r\n" +
                       orv::FormatText(orv::LocalText(orv::g_DetectStatusText, 6), 1);
            // After its silent port the matrix is silent too: it stopped answering.
            if (f == Fault::Silence)
                return orv::FormatText(orv::LocalText(orv::g_DetectStatusText, 2),
                                       "Digital Matrix (00)", 1);
            // A reply with a bad sum is no descriptor: the receiver is left out, and named; the
            // walk is no "Done !".
            if (f == Fault::BadSum)
                return orv::FormatText(orv::LocalText(orv::g_DetectStatusText, 7), 1) + "\r\n\r\n" +
                       orv::DetectLeftOutText({{"(00.00)", orv::Err_Incorrect_Checksum}});
            return orv::FormatText(orv::LocalText(orv::g_WorkerMsg, 22), completes ? 2 : 1);
        case Job::Firmware:
            return completes ? orv::LocalText(orv::g_WorkerMsg, 5)
                             : "Error !\r\nFailed to program, error code = 0x";
        case Job::PresetSave:
            return orv::PageMsg(completes ? 6 : 8);
        case Job::ScheduleSave:
            // The matrix's first schedule is off: saved, it stays off.
            return completes ? orv::FormatText(orv::GetPlainText(orv::g_ScheduleMsg, 12, 0), 1)
                             : orv::GetPlainText(orv::g_ScheduleMsg, 9, 0);
        case Job::ApplyAll:
            // The repeater on port 1 took its command; the receiver on port 2 is named.
            return completes ? orv::LocalText(orv::g_WorkerMsg, 5)
                             : "Error !\r\nThe settings were not applied to these devices:\r\n"
                               "<3> 200M Rx (00.02)\r\n\r\n"
                               "The settings were applied to the other 1 device(s).";
        }
        return {};
    }

    orvsim::SimDevice& Matrix() { return *engine.Chain().Root(); }

    // Starts the prepared job with its fault scheduled and runs the event loop until the job has
    // ended, with a timer marking every turn of the loop. The time of the fault is m_fault.
    void RunThroughFault(const FaultCase& c) {
        // The timer also pulls the pseudo-terminal away when the fault asks for it (the
        // simulator cannot from its thread).
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            pauses.Mark();
            if (m_hangUp.exchange(false))
                pty->Stop();
        });
        ticker.start();
        timed.pauses = &pauses;
        engine.ScheduleFaults(
            JobRow(c.job).framesBefore, FaultsOf(c.job, c.fault, c.wire),
            // On the simulator's thread: what it reads is its own copy, and the time of the
            // fault, stored last, hands the rest over to the test.
            [this, c] {
                const int64_t now = pauses.Mark().time_since_epoch().count();
                if (JobRow(c.job).text)
                    text.SetFaults(TextFaultsOf(c.job, c.fault, c.wire));
                if (c.fault == Fault::Dropped)
                    tcp->DropConnection();
                if (c.fault == Fault::Closed)
                    m_hangUp = true;
                m_faultAt = now;
            },
            Lasting(c.job, c.fault));
        Start(c.job);
        ASSERT_TRUE(orvtest::SpinEvents([&] { return !orv::AnyWorkerBusy(); }, 30000));
        ticker.stop();
        ASSERT_NE(m_faultAt.load(), 0) << "the job ended before the fault";
        m_fault = SteadyClock::time_point{SteadyClock::duration(m_faultAt.load())};
    }

    orvsim::SimTextProtocol text{engine};
    orvtest::LoopPauses pauses; // of the window's event loop (made on its thread)
    std::atomic<bool> m_hangUp{false};
    std::atomic<int64_t> m_faultAt{0};
    SteadyClock::time_point m_fault;
    std::unique_ptr<orv::CTuningNode> m_handBuilt;
    QWidget* m_page = nullptr;
    std::string m_firmwarePath;
    std::vector<uint8_t> m_firmware;
};

TEST_P(FaultMatrix, EndsClearlyKeepsTheWindowRunningAndLosesNothing) {
    const FaultCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Prepare(c.job));
    const size_t framesBefore = engine.Log().size();
    const size_t boxes = timed.Count();
    ASSERT_NO_FATAL_FAILURE(RunThroughFault(c));
    // The questions the job asks first, then one closing box.
    ASSERT_EQ(timed.Count(), boxes + JobRow(c.job).questions + 1) << timed.Last().text;

    // A clear message, in time.
    const bool completes = Completes(c.job, c.fault);
    const std::string expected = ExpectedText(c.job, c.fault, completes);
    const std::string text = timed.Last().text;
    if (c.job == Job::Firmware && !completes) {
        EXPECT_EQ(text.rfind(expected, 0), 0u) << text; // the code follows
    } else {
        EXPECT_EQ(text, expected);
    }
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(timed.LastTime() - m_fault);
    EXPECT_LE(took.count(), BoundMs(c.job, c.wire, c.fault));

    // The event loop ran through the fault, whichever thread waited for the device: it never
    // stood still for a second of its own making. A wait for the silent device on the UI thread
    // stands it still for seconds (FrozenWindow below); a busy machine's delays to the thread's
    // turns are not counted, and what the count cannot see (page faults, a slow disk at the
    // close's saves) stays well under the bound.
    const auto longest = pauses.Longest(m_fault, timed.LastTime()).count();
    RecordProperty("LongestPauseMs", static_cast<int>(longest));
    EXPECT_LT(longest, 1000) << (pauses.SeesRunQueue()
                                     ? ""
                                     : "(the kernel does not count run-queue waits)");

    // The device as the job leaves it, and the console's view of it.
    if (c.job == Job::Firmware) {
        const std::vector<orvsim::SimFrame> log = engine.Log();
        const bool wroteBefore =
            std::any_of(log.begin() + static_cast<long>(framesBefore),
                        log.begin() + static_cast<long>(framesBefore + JobRow(c.job).framesBefore),
                        [](const orvsim::SimFrame& f) { return f.command == orv::TC_WRITE_PM; });
        EXPECT_TRUE(wroteBefore) << "the fault came before the first page was written";
        std::lock_guard lock(engine.Mutex());
        EXPECT_EQ(orvsim::SimMpFlag(Matrix()), completes ? 0x1234 : 0xFFFF);
        const bool bootLoader = (Matrix().DeviceFlags() & orv::kDeviceBootLoader) != 0;
        EXPECT_EQ(bootLoader, !completes);
        EXPECT_EQ((Left()->Doc().Root()->m_NodeDescX.wDeviceFlags & orv::kDeviceBootLoader) != 0,
                  bootLoader);
    }

    // Once the device is itself again, so is the console: late bytes are gone, a dropped
    // connection is made again.
    if (c.job == Job::Detect && c.fault != Fault::Closed) {
        engine.SetFaults({});
        ASSERT_NO_FATAL_FAILURE(DetectAll());
    }

    // Closing saves the settings and aliases whole; nothing else was touched.
    KeepTheFileAsItIs();
    EXPECT_TRUE(Frame()->close());
    const Files after = ReadFolder();
    ASSERT_TRUE(orv::IsValidSettingBytes(after.settings.data(), after.settings.size()));
    const orv::SettingRecord before = orv::DecodeSetting(written.settings.data());
    const orv::SettingRecord saved = orv::DecodeSetting(after.settings.data());
    EXPECT_EQ(saved.LinkType, before.LinkType);
    EXPECT_EQ(saved.ComPort, before.ComPort);
    EXPECT_EQ(saved.DeviceIp, before.DeviceIp);
    EXPECT_EQ(saved.ServicePort, before.ServicePort);
    EXPECT_EQ(saved.TpgFileName, before.TpgFileName);
    EXPECT_EQ(after.aliases, written.aliases);
    EXPECT_EQ(after.topology, written.topology);
    if (c.job == Job::Firmware) {
        EXPECT_EQ(orvtest::TempFolder::Read(m_firmwarePath), m_firmware);
    }
}

// The measure of pauses against a window that does freeze: without the shell's wait hook, a
// preset save on the UI thread waits for the silent device in one piece, its two tries of five
// read time-outs (2.5 s).
class FrozenWindow : public FaultMatrix {};

TEST_P(FrozenWindow, AWaitForASilentDeviceIsAPauseOfSeconds) {
    ASSERT_NO_FATAL_FAILURE(Prepare(GetParam().job));
    orv::SetLinkWaitHook(nullptr);
    ASSERT_NO_FATAL_FAILURE(RunThroughFault(GetParam()));
    EXPECT_GE(pauses.Longest(m_fault, timed.LastTime()).count(), 2000);
}

INSTANTIATE_TEST_SUITE_P(Faults, FrozenWindow,
                         ::testing::Values(FaultCase{Job::PresetSave, Wire::Pty, Fault::Silence}),
                         [](const auto&) { return std::string("PresetSavePtySilence"); });

std::vector<FaultCase> Cases() {
    std::vector<FaultCase> cases;
    for (Job job :
         {Job::Detect, Job::Firmware, Job::PresetSave, Job::ScheduleSave, Job::ApplyAll}) {
        for (Wire wire : {Wire::Pty, Wire::Tcp}) {
            for (Fault fault : {Fault::Silence, Fault::Late, Fault::Chunks, Fault::BadSum,
                                wire == Wire::Tcp ? Fault::Dropped : Fault::Closed}) {
                if (fault == Fault::BadSum && JobRow(job).text)
                    continue; // the text protocol carries no sum
                cases.push_back({job, wire, fault});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, ::testing::ValuesIn(Cases()), [](const auto& info) {
    return std::string(JobRow(info.param.job).name) + orvtest::WireName(info.param.wire) +
           FaultName(info.param.fault);
});

} // namespace
