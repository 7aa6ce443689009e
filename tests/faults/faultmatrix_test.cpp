// The fault matrix: the whole console on a pseudo-terminal and over TCP/IP, with the device
// falling silent, answering too late, answering in pieces, answering with a bad sum, dropping
// its TCP/IP connection or losing its pseudo-terminal in the middle of a job. Each case must end
// with a clear message within the protocol's time-outs, with the window's event loop running all
// the while, with nothing lost from the settings, alias and topology files, and with the device
// left as the jobs promise (an interrupted firmware job leaves the application marked invalid).
#include "consolerig.h"
#include "link/common.h"
#include "link/tuningcontrol.h"
#include "maintenance/upgradepage.h"
#include "session/workermsg.h"
#include "shell/propsht.h"
#include "tests/sim/simprogram.h"
#include "tests/support/firmwarebuilder.h"
#include "widgets/controlid.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace {

using orvtest::SteadyClock;
using orvtest::Wire;

enum class Job { Detect, Firmware };
enum class Fault { Silence, Late, Chunks, BadSum, Dropped, Closed };

const char* JobName(Job j) {
    return j == Job::Detect ? "Detect" : "Firmware";
}
const char* FaultName(Fault f) {
    switch (f) {
    case Fault::Silence:
        return "Silence";
    case Fault::Late:
        return "Late";
    case Fault::Chunks:
        return "Chunks";
    case Fault::BadSum:
        return "BadSum";
    case Fault::Dropped:
        return "Dropped";
    default:
        return "Closed";
    }
}

struct FaultCase {
    Job job;
    Wire wire;
    Fault fault;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << JobName(c.job) << "/" << orvtest::WireName(c.wire) << "/" << FaultName(c.fault);
}

// A matrix with a receiver on its one port; the matrix has a boot loader and program memory for
// the firmware job.
const char* kChain = R"(
device 00 type=7 code=MX0808 flags=0x0800 fw=0x105 sources=2 sinks=1 features=0x0CF4 bootend=16 row=32 pmend=0x2B0 deviceid=0x0400 eeprom=16
device 00.00 type=8 code=RX0101 fw=0x101 sources=1 sinks=1
)";

// Waits of the pseudo-terminal; TCP/IP counts its time-outs in three times as many polls.
uint32_t WireFactor(Wire w) {
    return w == Wire::Tcp ? 3 : 1;
}

// A late reply comes after the first read time-out of every command of these jobs (at most 370
// ms on the pseudo-terminal) but well within the five reads the sync byte gets (100 ms at least).
uint32_t LateMs(Wire w) {
    return 400 * WireFactor(w);
}

// Late and chunked replies are the device's way for a few frames; the other faults stay.
int Lasting(Fault f) {
    return f == Fault::Late || f == Fault::Chunks ? 4 : -1;
}

orvsim::SimFaults FaultsOf(Fault f, Wire w) {
    orvsim::SimFaults s;
    switch (f) {
    case Fault::Silence:
    case Fault::Closed:
        s.silent = true;
        break;
    case Fault::Late:
        s.replyDelayMs = LateMs(w);
        break;
    case Fault::Chunks:
        s.chunkSize = 7;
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

// The frames a job sends before the fault strikes: a detection has read the matrix (on the UI
// thread, then on the worker) and goes on to its port; a firmware job has written its first
// page (the application marked invalid) and is writing the second.
int FramesBefore(Job j) {
    return j == Job::Detect ? 2 : 14;
}

// The longest a job may take from the fault to its closing box: each command that fails waits
// five read time-outs for its sync byte (the port read of the detection, 250 + 60 per layer; the
// failed transfer and the mode change of the firmware job), each late reply its delay, and the
// rest of the job and a loaded machine get two seconds.
uint32_t BoundMs(Job j, Wire w, Fault f) {
    const bool fails = f != Fault::Late && f != Fault::Chunks;
    const uint32_t failing = fails ? 5 * (j == Job::Detect ? 370 : 200 + 100) : 0;
    const uint32_t late = f == Fault::Late ? Lasting(f) * LateMs(w) : 0;
    return failing * WireFactor(w) + late + 2000;
}

class FaultMatrix : public orvtest::ConsoleRig, public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override { StartConsole(GetParam().wire, kChain); }
    void TearDown() override { StopConsole(); }

    void DetectAll() {
        Frame()->OnCommand(orv::ID_DETECT_DEVICE);
        ASSERT_TRUE(orvtest::SpinEvents([] { return !orv::AnyWorkerBusy(); }));
        ASSERT_EQ(timed.Last().text, "Done !\r\nA total of 2 device(s) detected");
    }

    // Detects, opens the matrix's upgrade page on its firmware and puts the matrix into its boot
    // loader (so the page starts the job at once).
    void OpenUpgradePage() {
        DetectAll();
        Left()->m_pThisPictureNode = Left()->m_pRootTNode.get();
        View()->AcquireDevice(1);
        ASSERT_NE(View()->m_pSheet, nullptr);
        m_page = qobject_cast<orv::CUpgradePage*>(View()->m_pSheet->Page(orv::PageKind::Upgrade));
        ASSERT_NE(m_page, nullptr);
        View()->m_pSheet->setCurrentWidget(m_page);
        ASSERT_TRUE(m_page->PageReady());
        orv::Control<QRadioButton>(m_page, orv::IDC_UPG_FIRMWARE)->click();
        ASSERT_EQ(orv::TcChangeMode(nullptr, 0x5A), orv::Err_None);
        m_firmwarePath = FolderFile("MyFirmware.abn");
        m_firmware = orvtest::BuildFirmware("MX0808_300_0", 0x400, 1024, 192, 9);
        orvtest::TempFolder::Write(m_firmwarePath, m_firmware);
    }

    void StartJob(Job j) {
        if (j == Job::Detect) {
            Frame()->OnCommand(orv::ID_DETECT_DEVICE);
            return;
        }
        timed.QueueFile(m_firmwarePath);
        timed.QueueAnswer(orv::MsgResult::Ok); // "Are you sure to update firmware ?"
        orv::Control<QAbstractButton>(m_page, orv::IDC_UPG_PROGRAM)->click();
    }

    orvsim::SimDevice& Matrix() { return *engine.Chain().Root(); }

    orv::CUpgradePage* m_page = nullptr;
    std::string m_firmwarePath;
    std::vector<uint8_t> m_firmware;
};

TEST_P(FaultMatrix, EndsClearlyKeepsTheWindowRunningAndLosesNothing) {
    const FaultCase c = GetParam();
    if (c.job == Job::Firmware) {
        ASSERT_NO_FATAL_FAILURE(OpenUpgradePage());
    } else {
        ASSERT_NO_FATAL_FAILURE(DetectAll());
    }

    // The window's event loop: a timer that must keep ticking through the fault. It also pulls
    // the pseudo-terminal away when the fault asks for it (the simulator cannot from its thread).
    std::vector<SteadyClock::time_point> ticks;
    std::atomic<bool> hangUp{false};
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ticks.push_back(SteadyClock::now());
        if (hangUp.exchange(false))
            pty->Stop();
    });
    ticker.start();

    std::atomic<int64_t> faultAt{0};
    const size_t framesBefore = engine.Log().size();
    engine.ScheduleFaults(
        FramesBefore(c.job), FaultsOf(c.fault, c.wire),
        [&] {
            faultAt = SteadyClock::now().time_since_epoch().count();
            if (c.fault == Fault::Dropped)
                tcp->DropConnection();
            if (c.fault == Fault::Closed)
                hangUp = true;
        },
        Lasting(c.fault));
    const size_t boxes = timed.Count();
    StartJob(c.job);
    ASSERT_TRUE(orvtest::SpinEvents([&] { return !orv::AnyWorkerBusy(); }, 30000));
    ticker.stop();
    ASSERT_NE(faultAt.load(), 0) << "the job ended before the fault";
    // The firmware job asks first; then one closing box.
    ASSERT_EQ(timed.Count(), boxes + (c.job == Job::Firmware ? 2 : 1)) << timed.Last().text;

    // A clear message, in time.
    const std::string text = timed.Last().text;
    const bool completes = c.fault == Fault::Late || c.fault == Fault::Chunks;
    if (c.job == Job::Detect) {
        const int found = completes ? 2 : 1;
        EXPECT_EQ(text, orv::FormatText(orv::LocalText(orv::g_WorkerMsg, 22), found));
    } else if (completes) {
        EXPECT_EQ(text, orv::LocalText(orv::g_WorkerMsg, 5));
    } else {
        EXPECT_EQ(text.rfind("Error !\r\nFailed to program, error code = 0x", 0), 0u) << text;
    }
    const SteadyClock::time_point start{SteadyClock::duration(faultAt.load())};
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(timed.LastTime() - start);
    EXPECT_LE(took.count(), BoundMs(c.job, c.wire, c.fault));

    // The event loop ran through the fault.
    std::vector<SteadyClock::time_point> during;
    std::copy_if(ticks.begin(), ticks.end(), std::back_inserter(during),
                 [&](auto t) { return t >= start && t <= timed.LastTime(); });
    ASSERT_FALSE(during.empty());
    auto longest = std::max(during.front() - start, timed.LastTime() - during.back());
    for (size_t i = 1; i < during.size(); ++i)
        longest = std::max(longest, during[i] - during[i - 1]);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count(), 300);

    // The device as the job leaves it, and the console's view of it.
    if (c.job == Job::Firmware) {
        const std::vector<orvsim::SimFrame> log = engine.Log();
        const bool wroteBefore =
            std::any_of(log.begin() + static_cast<long>(framesBefore),
                        log.begin() + static_cast<long>(framesBefore + FramesBefore(c.job)),
                        [](const orvsim::SimFrame& f) { return f.command == orv::TC_WRITE_PM; });
        EXPECT_TRUE(wroteBefore) << "the fault came before the first page was written";
        std::lock_guard lock(engine.Mutex());
        EXPECT_EQ(orvsim::SimMpFlag(Matrix()), completes ? 0x1234 : 0xFFFF);
        const bool bootLoader = (Matrix().DeviceFlags() & orv::kDeviceBootLoader) != 0;
        EXPECT_EQ(bootLoader, !completes);
        EXPECT_EQ((Left()->m_pRootTNode->m_NodeDescX.wDeviceFlags & orv::kDeviceBootLoader) != 0,
                  bootLoader);
    }

    // Once the device is itself again, so is the console: late bytes are gone, a dropped
    // connection is made again.
    if (c.job == Job::Detect && c.fault != Fault::Closed) {
        engine.SetFaults({});
        ASSERT_NO_FATAL_FAILURE(DetectAll());
    }

    // Closing saves the settings and aliases whole; nothing else was touched.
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

std::vector<FaultCase> Cases() {
    std::vector<FaultCase> cases;
    for (Job job : {Job::Detect, Job::Firmware}) {
        for (Wire wire : {Wire::Pty, Wire::Tcp}) {
            for (Fault fault : {Fault::Silence, Fault::Late, Fault::Chunks, Fault::BadSum,
                                wire == Wire::Tcp ? Fault::Dropped : Fault::Closed})
                cases.push_back({job, wire, fault});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, ::testing::ValuesIn(Cases()), [](const auto& info) {
    return std::string(JobName(info.param.job)) + orvtest::WireName(info.param.wire) +
           FaultName(info.param.fault);
});

} // namespace
