// Frames and text lines on one link, through the whole console over a pseudo-terminal and over
// TCP/IP (to a device's own network module, whose connections start on the console in terminal
// mode, and to a bridge in front of its serial port, which keeps the mode the last connection
// left): Connect and Detect leave the device's port in tuning-control mode, whose console takes
// no text line, while the broadcast-chain pages speak only text; a TCP/IP connection that drops
// in the middle of a detection; and a serial adapter pulled out and put back.
#include "consolerig.h"
#include "link/common.h"
#include "pages/broadnodepage.h"
#include "session/commands.h"
#include "session/workermsg.h"
#include "settings/core/settingsrecord.h"
#include "shell/jobstatus.h"
#include "shell/mainfrm.h"
#include "shell/propsht.h"
#include "tests/broadnode/chainfixture.h"
#include "tests/sim/simtext.h"
#include "topology/core/detectworker.h"
#include "topology/core/topologyfile.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"

#include <QCheckBox>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace linkmode {
namespace {

using orvtest::Wire;

// A matrix on the link with an extender and a receiver on its ports; and the chain a user builds
// by hand there, a Tx 4-Port with a receiver on its first port, which only text lines reach (the
// binary side gives their addresses to the matrix and the extender).
const char* const kMatrixChain = R"(
device 00 type=7 code=MX0808 flags=0x0800 fw=0x105 sources=2 sinks=2 features=0x0CF4
device 00.00 type=3 code=EX0101 fw=0x101 sources=1 sinks=1 features=0x0004
device 00.01 type=8 code=RX0101 fw=0x101 sources=1 sinks=1 features=0x0004
broadcast 00 type=1 flags=0x2801 code=KXR47 sinks=4 localports=1
broadcast 00.00 type=8 code=KXR35 sinks=1 byte43=0x11 byte44=0x11 byte45=0x01
)";

// A Tx 4-Port on the link, which a detection refuses, with a receiver on its first port.
const char* const kTxChain = R"(
device 00 type=1 flags=0x2800 code=KXR47 fw=112 sources=1 sinks=4 localports=1 features=0x0004
device 00.00 type=8 code=KXR35 fw=98 sources=1 sinks=1 features=0x0004 byte43=0x11 byte44=0x11 byte45=0x01
)";

// The kinds of the device-type dialog.
constexpr int kKindTx4 = 0;
constexpr int kKindRx300 = 4;

// A wire as the console meets it: the pseudo-terminal, or TCP/IP to a network module whose
// connections start in terminal mode, or to a bridge that keeps the port's mode.
struct WireCase {
    Wire wire;
    bool keepMode;
    const char* name;
};
void PrintTo(const WireCase& c, std::ostream* os) {
    *os << c.name;
}
const WireCase kWires[] = {
    {Wire::Pty, false, "Pty"},
    {Wire::Tcp, false, "Tcp"},
    {Wire::Tcp, true, "TcpBridge"},
};

class ConsoleLink : public orvtest::ConsoleRig {
protected:
    void StartOn(Wire wire, const std::string& chain, bool keepMode = false) {
        orv::SettingRecord record = orv::DefaultSetting();
        record.LanguageMode |= 1; // Auto Apply
        orvsim::SimTcpOptions options;
        options.keepMode = keepMode;
        StartConsole(wire, chain, options, record);
    }
    void StartOn(const WireCase& c, const std::string& chain) {
        StartOn(c.wire, chain, c.keepMode);
    }

    orv::CTuningNode* Root() { return Left()->Doc().Root(); }

    // The answer to the question about a changed topology before it is replaced.
    void KeepTheFileAsItIs() {
        if (Left()->Doc().IsModified())
            timed.QueueAnswer(orv::MsgResult::DontSave);
    }

    void Detect() {
        KeepTheFileAsItIs();
        orv::Commands().Run(orv::ID_DETECT_DEVICE);
        ASSERT_TRUE(orvtest::SpinEvents([] { return !orv::AnyWorkerBusy(); }, 60000));
    }

    // Connects the device on the link as the user does: its pages shown, its port in
    // tuning-control mode.
    void ConnectRoot() {
        Left()->Doc().Select(Root());
        orv::Commands().Run(orv::ID_CONNECT_DEVICE);
        ASSERT_NE(View()->m_pSheet, nullptr);
        ASSERT_TRUE(engine.InTuningMode());
    }

    // What the device-type dialog answers from now on.
    void AnswerKind(int kind) {
        Left()->SetDeviceTypeRunner(
            [kind](bool, const orv::CTuningNode*) -> std::optional<int> { return kind; });
    }

    void CreateNew(int kind) {
        KeepTheFileAsItIs();
        AnswerKind(kind);
        orv::Commands().Run(orv::ID_NEW_DEVICE);
    }

    // A hand-built chain file of a Tx 4-Port with a receiver on its first port.
    std::string WriteChainFile() {
        auto top = orv::BuildNewTopology(kKindTx4);
        orvtest::PlaceDevice(top.get(), 0, orvtest::kRx300);
        const std::string path = FolderFile("Chain.tpg");
        orvtest::TempFolder::Write(path, orv::EncodeHandBuiltTopology(top.get(), {}));
        return path;
    }

    // The port-control page of node, as a click on it in a hand-built topology shows it, or
    // Connect in a detected one; with Auto Apply on.
    orv::CBroadNodePage* ShowPortPage(orv::CTuningNode* node) {
        Left()->Doc().Select(node);
        if (Left()->Doc().IsManual())
            View()->AcquireDevice(1);
        else
            orv::Commands().Run(orv::ID_CONNECT_DEVICE);
        EXPECT_NE(View()->m_pSheet, nullptr);
        if (!View()->m_pSheet)
            return nullptr;
        auto* page =
            dynamic_cast<orv::CBroadNodePage*>(View()->m_pSheet->Page(orv::PageKind::BroadNode));
        EXPECT_NE(page, nullptr);
        if (!page)
            return nullptr;
        View()->m_pSheet->setCurrentWidget(page);
        auto* autoApply = orv::Control<QCheckBox>(page, orv::IDC_BN_AUTO_APPLY);
        if (!autoApply->isChecked())
            autoApply->click();
        return page;
    }

    // Apply (the apply-to-all run for the device) and, with Auto Apply, its audio switched off.
    void ApplyAndSwitch(orv::CBroadNodePage* page) {
        const size_t boxes = timed.Count();
        orv::Control<orv::CColorButton>(page, orv::IDC_BN_APPLY)->click();
        ASSERT_TRUE(orvtest::SpinEvents([] { return !orv::AnyWorkerBusy(); }));
        ASSERT_EQ(timed.Count(), boxes + 1);
        EXPECT_EQ(timed.Last().text, orv::LocalText(orv::g_WorkerMsg, 5));
        orv::Control<orv::CColorButton>(page, orv::IDC_BN_FUNCTION + 1)->click();
        EXPECT_EQ(timed.Count(), boxes + 1) << timed.Last().text;
    }

    // The lines the simulator's console answered, "(00.00)X=1111 Correct" each; what the
    // port-mode probe leaves on the console is no line of the pages.
    std::vector<std::string> Answered() {
        std::vector<std::string> out;
        for (const orvsim::SimTextLine& l : text.Log())
            if (l.escaped)
                out.push_back("(" + l.address + ")" + l.command + " " + l.result);
        return out;
    }

    // Disconnect The Selected Device, until the link has ended (on the job runner).
    void Disconnect() {
        orv::Commands().Run(orv::ID_DISCONNECT_DEVICE);
        ASSERT_TRUE(orvtest::SpinEvents([] { return !orv::AnyWorkerBusy(); }));
    }

    bool DisconnectOffered() {
        Frame()->UpdateCommandStates();
        return Frame()->Action(orv::ID_DISCONNECT_DEVICE)->isEnabled();
    }

    orvsim::SimTextProtocol text{engine};
};

class PagesAfterFrames : public ConsoleLink, public ::testing::TestWithParam<WireCase> {
protected:
    void TearDown() override { StopConsole(); }
};

TEST_P(PagesAfterFrames, ConnectThenCreateNewAndAReceiverByHand) {
    ASSERT_NO_FATAL_FAILURE(StartOn(GetParam(), kMatrixChain));
    ASSERT_NO_FATAL_FAILURE(Detect());
    ASSERT_EQ(timed.Last().text, "Done !\r\nA total of 3 device(s) detected");
    ASSERT_NO_FATAL_FAILURE(ConnectRoot());

    // The new topology takes the detected one's link with it, as Disconnect does.
    CreateNew(kKindTx4);
    ASSERT_TRUE(Left()->Doc().IsManual());
    EXPECT_FALSE(engine.InTuningMode());
    EXPECT_EQ(orv::ConIsOpen(), 0);

    Left()->Doc().Select(Root()->Child(0));
    AnswerKind(kKindRx300);
    orv::Commands().Run(orv::ID_ADD_NEW_DEVICE);
    orv::CTuningNode* rx = Root()->Child(0);
    ASSERT_EQ(rx->m_NodeDescX.Prod_Type, 8);
    orv::CBroadNodePage* page = ShowPortPage(rx);
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(ApplyAndSwitch(page));
    EXPECT_EQ(Answered(),
              (std::vector<std::string>{"(00.00)X=1111 Correct", "(00.00)X=*0** Correct"}));
}

// File > New starts the tree over from the settings' topology file: that replaces the detected
// topology as Open does, and its link goes with it.
TEST_P(PagesAfterFrames, FileNewOverAConnectedDetectionEndsItsLink) {
    ASSERT_NO_FATAL_FAILURE(StartOn(GetParam(), kMatrixChain));
    const std::string chain = WriteChainFile();
    ASSERT_TRUE(orv::SetSettingPath(&orv::g_Setting.TpgFileName, chain));
    ASSERT_NO_FATAL_FAILURE(Detect());
    ASSERT_NO_FATAL_FAILURE(ConnectRoot());

    KeepTheFileAsItIs();
    orv::Commands().Run(orv::ID_FILE_NEW);
    ASSERT_TRUE(Left()->Doc().IsManual());
    EXPECT_FALSE(engine.InTuningMode());
    EXPECT_EQ(orv::ConIsOpen(), 0);
    orv::CBroadNodePage* page = ShowPortPage(Root()->Child(0));
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(ApplyAndSwitch(page));
    EXPECT_EQ(Answered(),
              (std::vector<std::string>{"(00.00)X=1111 Correct", "(00.00)X=*0** Correct"}));
}

TEST_P(PagesAfterFrames, ARefusedDetectionOfATxRootThenTheChainOpened) {
    ASSERT_NO_FATAL_FAILURE(StartOn(GetParam(), kTxChain));
    const std::string chain = WriteChainFile();
    ASSERT_NO_FATAL_FAILURE(Detect());
    ASSERT_EQ(timed.Last().text, orv::LocalText(orv::g_GeneralErr, 22));
    // The root's descriptor was read with a frame: its port is in tuning-control mode.
    ASSERT_TRUE(engine.InTuningMode());

    timed.QueueFile(chain);
    orv::Commands().Run(orv::ID_OPEN_DEVICE);
    ASSERT_TRUE(Left()->Doc().IsManual());
    ASSERT_NE(Root(), nullptr);
    orv::CBroadNodePage* page = ShowPortPage(Root()->Child(0));
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(ApplyAndSwitch(page));
    EXPECT_EQ(Answered(),
              (std::vector<std::string>{"(00.00)X=1111 Correct", "(00.00)X=*0** Correct"}));

    // A detection afterwards still reads the root (and still refuses it).
    text.ClearLog();
    ASSERT_NO_FATAL_FAILURE(Detect());
    EXPECT_EQ(timed.Last().text, orv::LocalText(orv::g_GeneralErr, 22));
}

TEST_P(PagesAfterFrames, ADetectedReceiversSwitchWithAutoApplyThenADetection) {
    ASSERT_NO_FATAL_FAILURE(StartOn(GetParam(), kMatrixChain));
    ASSERT_NO_FATAL_FAILURE(Detect());
    ASSERT_EQ(timed.Last().text, "Done !\r\nA total of 3 device(s) detected");
    const size_t boxes = timed.Count();
    orv::CBroadNodePage* page = ShowPortPage(Root()->Child(1));
    ASSERT_NE(page, nullptr);
    orv::Control<orv::CColorButton>(page, orv::IDC_BN_FUNCTION + 1)->click();
    EXPECT_EQ(timed.Count(), boxes) << timed.Last().text;
    // The receiver's audio, switched from what the page read of the device.
    const std::vector<std::string> answered = Answered();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].rfind("(00.01)X=*", 0), 0u) << answered[0];
    EXPECT_EQ(answered[0].substr(answered[0].size() - 10), "** Correct") << answered[0];

    ASSERT_NO_FATAL_FAILURE(Detect());
    EXPECT_EQ(timed.Last().text, "Done !\r\nA total of 3 device(s) detected");
}

TEST_P(PagesAfterFrames, DisconnectInAHandBuiltTopologyLeavesThePortInTerminalMode) {
    ASSERT_NO_FATAL_FAILURE(StartOn(GetParam(), kTxChain));
    ASSERT_NO_FATAL_FAILURE(Detect());
    ASSERT_EQ(timed.Last().text, orv::LocalText(orv::g_GeneralErr, 22));
    // A chain built by hand after the refused detection: the link it read the root on is open.
    CreateNew(kKindTx4);
    ASSERT_TRUE(Left()->Doc().IsManual());
    ASSERT_EQ(orv::ConIsOpen(), 1);
    ASSERT_TRUE(engine.InTuningMode());

    Left()->Doc().Select(Root());
    EXPECT_TRUE(DisconnectOffered());
    ASSERT_NO_FATAL_FAILURE(Disconnect());
    EXPECT_FALSE(engine.InTuningMode());
    EXPECT_EQ(orv::ConIsOpen(), 0);
    EXPECT_FALSE(DisconnectOffered());
}

// A device whose console answers every line 40 ms late: the answer to the line a probe leaves is
// read before the switch's own line goes, so a switch the device carried out never reads as
// failed, and no line goes twice. Each Connect reads the page with frames; the switch after it
// brings the port back to terminal mode.
TEST_P(PagesAfterFrames, SwitchesAfterPageReadsWithALateConsoleNeverReadAsFailed) {
    ASSERT_NO_FATAL_FAILURE(StartOn(GetParam(), kMatrixChain));
    ASSERT_NO_FATAL_FAILURE(Detect());
    ASSERT_EQ(timed.Last().text, "Done !\r\nA total of 3 device(s) detected");
    orvsim::SimTextFaults late;
    late.lateMs = 40;
    late.lateUnawaited = true;
    text.SetFaults(late);
    const size_t boxes = timed.Count();
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        text.ClearLog();
        orv::CBroadNodePage* page = ShowPortPage(Root()->Child(1));
        ASSERT_NE(page, nullptr);
        orv::Control<orv::CColorButton>(page, orv::IDC_BN_FUNCTION + 1)->click();
        ASSERT_EQ(timed.Count(), boxes) << timed.Last().text;
        const std::vector<std::string> answered = Answered();
        ASSERT_EQ(answered.size(), 1u);
        EXPECT_EQ(answered[0].substr(answered[0].size() - 10), "** Correct") << answered[0];
    }
}

// A chain built by hand that only its lines have reached: the console found its port in terminal
// mode and never switched it, so Disconnect and the close send nothing.
TEST_P(PagesAfterFrames, DisconnectAndExitSendNothingToAPortTheConsoleNeverSwitched) {
    ASSERT_NO_FATAL_FAILURE(StartOn(GetParam(), kTxChain));
    const std::string chain = WriteChainFile();
    timed.QueueFile(chain);
    KeepTheFileAsItIs();
    orv::Commands().Run(orv::ID_OPEN_DEVICE);
    ASSERT_TRUE(Left()->Doc().IsManual());
    for (const char* how : {"Disconnect", "Exit"}) {
        SCOPED_TRACE(how);
        orv::CBroadNodePage* page = ShowPortPage(Root()->Child(0));
        ASSERT_NE(page, nullptr);
        ASSERT_NO_FATAL_FAILURE(ApplyAndSwitch(page));
        ASSERT_EQ(orv::ConIsOpen(), 1);
        ASSERT_TRUE(orvtest::WaitForRecord([&] { return Server().Settled(); }));
        ClearWritten();
        if (std::string(how) == "Disconnect") {
            Left()->Doc().Select(Root());
            ASSERT_TRUE(DisconnectOffered());
            ASSERT_NO_FATAL_FAILURE(Disconnect());
        } else {
            KeepTheFileAsItIs();
            ASSERT_TRUE(Frame()->close());
        }
        EXPECT_EQ(orv::ConIsOpen(), 0);
        EXPECT_EQ(WrittenText(), "");
        EXPECT_FALSE(engine.InTuningMode());
    }
}

// Over TCP/IP every page action makes a new connection; each costs at most one probe, and a
// connection the console keeps (the serial port) costs none after its first.
TEST_P(PagesAfterFrames, EachNewConnectionCostsAtMostOneProbe) {
    ASSERT_NO_FATAL_FAILURE(StartOn(GetParam(), kTxChain));
    CreateNew(kKindTx4);
    Left()->Doc().Select(Root()->Child(0));
    AnswerKind(kKindRx300);
    orv::Commands().Run(orv::ID_ADD_NEW_DEVICE);
    orv::CBroadNodePage* page = ShowPortPage(Root()->Child(0));
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(ApplyAndSwitch(page));
    ASSERT_TRUE(orvtest::WaitForRecord([&] { return Server().Settled(); }));
    ClearWritten();
    const uint64_t before = orv::ConConnection();
    const size_t boxes = timed.Count();
    for (int click = 0; click < 4; ++click)
        orv::Control<orv::CColorButton>(page, orv::IDC_BN_FUNCTION + 1)->click();
    ASSERT_EQ(timed.Count(), boxes) << timed.Last().text;
    const uint64_t connections = orv::ConConnection() - before;
    const std::string written = WrittenText();
    size_t probes = 0;
    for (size_t at = written.find(">>>>"); at != std::string::npos;
         at = written.find(">>>>", at + 4))
        ++probes;
    EXPECT_EQ(probes, connections) << written;
    EXPECT_EQ(connections, GetParam().wire == Wire::Tcp ? 4u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Wires, PagesAfterFrames, ::testing::ValuesIn(kWires),
                         [](const auto& info) { return std::string(info.param.name); });

// A detection's connection: the probe, the switch where the port needs it, and the probe that
// confirms it; the first frame follows with no check of its own of what was just confirmed.
class DetectionConnection : public ConsoleLink, public ::testing::TestWithParam<WireCase> {
protected:
    void TearDown() override { StopConsole(); }
};

TEST_P(DetectionConnection, ProbesOnlyUntilThePortsModeIsConfirmed) {
    ASSERT_NO_FATAL_FAILURE(StartOn(GetParam(), kMatrixChain));
    // The device starts in terminal mode. The second detection meets the port as the first left
    // it (tuning-control mode) where the connection is kept or a bridge keeps the mode; a device's
    // own network module starts each connection in terminal mode.
    const bool secondInTerminal = GetParam().wire == Wire::Tcp && !GetParam().keepMode;
    for (const bool terminal : {true, secondInTerminal}) {
        SCOPED_TRACE(terminal ? "in terminal mode" : "in tuning-control mode");
        ClearWritten();
        ASSERT_NO_FATAL_FAILURE(Detect());
        ASSERT_EQ(timed.Last().text, "Done !\r\nA total of 3 device(s) detected");
        const std::string written = WrittenText();
        // The first frame: the sync byte, then a code byte.
        size_t frame = 0;
        while (frame + 1 < written.size() &&
               !(written[frame] == '>' && (static_cast<uint8_t>(written[frame + 1]) & 0x80)))
            ++frame;
        ASSERT_LT(frame + 1, written.size()) << written;
        const std::string before = written.substr(0, frame);
        EXPECT_EQ(before, terminal ? ">>>>\r@TC@\r>>>>" : ">>>>");
    }
}

INSTANTIATE_TEST_SUITE_P(Wires, DetectionConnection, ::testing::ValuesIn(kWires),
                         [](const auto& info) { return std::string(info.param.name); });

// Disconnect, and Connect pressed while it runs, over TCP/IP with the protocol's own waits (the
// device's 1.8 s after the switch back to terminal mode; the open's and the switch's): the
// window's event loop runs all the while and the status bar says what the console waits for.
// Disconnect waits in no link call of the UI thread at all, so the window takes the user's input
// meanwhile, and a Connect pressed then waits for the link to be closed and runs after it.
class WindowThroughTheLinksWaits : public ConsoleLink, public ::testing::Test {
protected:
    void TearDown() override { StopConsole(); }
};

TEST_F(WindowThroughTheLinksWaits, DisconnectAndConnectSayWhatTheyWaitFor) {
    ASSERT_NO_FATAL_FAILURE(StartOn(Wire::Tcp, kMatrixChain));
    ASSERT_NO_FATAL_FAILURE(Detect());
    ASSERT_EQ(timed.Last().text, "Done !\r\nA total of 3 device(s) detected");
    ASSERT_NO_FATAL_FAILURE(ConnectRoot());
    orv::GetLinkTiming() = orv::LinkTiming{};

    // Every turn of the event loop: its time, what the status bar says, and whether the UI
    // thread turns it from inside a wait for the device while the Disconnect's job runs.
    orvtest::LoopPauses pauses;
    std::vector<std::string> said;
    bool turnedInsideAWait = false;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        pauses.Mark();
        const std::string text = Frame()->statusBar()->currentMessage().toStdString();
        if (said.empty() || said.back() != text)
            said.push_back(text);
        turnedInsideAWait =
            turnedInsideAWait || (orv::g_bDeviceWaitBusy.load() && orv::g_bWorkerBusy.load());
    });
    ticker.start();
    const int terminal = engine.ToTerminalCount();
    const auto start = pauses.Mark();
    orv::Commands().Run(orv::ID_DISCONNECT_DEVICE);
    // The pages are gone; the link ends on the job runner, and the status says so.
    turnedInsideAWait = false;
    EXPECT_EQ(View()->m_pSheet, nullptr);
    EXPECT_TRUE(orv::AnyWorkerBusy());
    const std::string disconnecting = orv::JobTitle(orv::kDisconnectJobName);
    ASSERT_TRUE(orvtest::SpinEvents([&] {
        return std::count(said.begin(), said.end(), disconnecting) > 0;
    })) << ::testing::PrintToString(said);
    // A Connect pressed meanwhile is taken, and runs once the link is closed.
    ASSERT_TRUE(orv::AnyWorkerBusy());
    EXPECT_TRUE(orv::Commands().Run(orv::ID_CONNECT_DEVICE));
    EXPECT_EQ(Frame()->statusBar()->currentMessage().toStdString(),
              orv::LocalText(orv::g_LinkQueueText, 1));
    ASSERT_TRUE(orvtest::SpinEvents([&] { return View()->m_pSheet != nullptr; }))
        << timed.Last().text;
    const auto connected = pauses.Mark();
    ticker.stop();
    EXPECT_EQ(engine.ToTerminalCount(), terminal + 1); // the Disconnect ran to its end first
    EXPECT_TRUE(engine.InTuningMode());
    EXPECT_EQ(orv::ConIsOpen(), 1);
    EXPECT_FALSE(turnedInsideAWait);
    const std::string connecting = orv::LocalText(orv::g_ConnectStatusText, 1);
    EXPECT_TRUE(std::count(said.begin(), said.end(), connecting) > 0)
        << ::testing::PrintToString(said);
    EXPECT_NE(Frame()->statusBar()->currentMessage().toStdString(), connecting);

    // Never a pause of a second: the waits are 1.8 s and more.
    EXPECT_LT(pauses.Longest(start, connected).count(), 1000);
}

// A detection over TCP/IP whose connection the device drops: the reader makes it again, and the
// new connection meets the port in terminal mode.
struct DropCase {
    const char* name;
    int framesBefore; // the frames answered before the drop (the UI's read of the root first)
    int found;        // the devices read before it
};

void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

// A matrix with a receiver on its first port and nothing on its second.
const char* const kDropChain = R"(
device 00 type=7 code=MX0808 flags=0x0800 fw=0x105 sources=2 sinks=2 features=0x0CF4
device 00.00 type=8 code=RX0101 fw=0x101 sources=1 sinks=1 features=0x0004
)";

class DroppedDetection : public ConsoleLink, public ::testing::TestWithParam<DropCase> {
protected:
    void TearDown() override { StopConsole(); }
};

TEST_P(DroppedDetection, EndsAsTheLinksFailureWithWhatWasFound) {
    const DropCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartOn(Wire::Tcp, kDropChain));
    engine.ScheduleFaults(c.framesBefore, {}, [this] { tcp->DropConnection(); });
    const int connections = tcp->Connections();
    ASSERT_NO_FATAL_FAILURE(Detect());
    // The detection's own connection and the one the reader made again. The reader gives up
    // on the new connection without waiting for an answer, so the simulator's thread may accept
    // it only after the detection has ended.
    orvtest::SpinEvents([&] { return tcp->Connections() >= connections + 2; }, 5000);
    EXPECT_EQ(tcp->Connections(), connections + 2);
    // Not "Done !", and no device blamed for what the link did.
    EXPECT_EQ(timed.Last().text,
              std::string(orv::LocalText(orv::g_LinkErr, 5)) + "\r\n" +
                  orv::FormatText(orv::LocalText(orv::g_DetectStatusText, 6), c.found));
    EXPECT_EQ(timed.Last().icon, orv::MsgIcon::Stop);

    // The device is as ever: the next detection finds it all.
    ASSERT_NO_FATAL_FAILURE(Detect());
    EXPECT_EQ(timed.Last().text, "Done !\r\nA total of 2 device(s) detected");
}

const DropCase kDropCases[] = {
    // The receiver's reply goes with the connection.
    {"TheReplyGoesWithTheConnection", 2, 1},
    // The connection goes and comes again while the read of the empty port waits.
    {"AnEmptyPortsWaitSeesANewConnection", 3, 2},
};

INSTANTIATE_TEST_SUITE_P(Tcp, DroppedDetection, ::testing::ValuesIn(kDropCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A USB serial adapter pulled out and put back: its device node is made anew (here a terminal of
// another name), and the profile names it by a link that goes with the adapter and comes back
// with it, as a /dev/serial/by-id link does (so an open while it is out never reaches a terminal
// that another program has made meanwhile under the old name). The port that hung up is closed,
// and the next action opens it again: no restart, no trip to Tools > Communication Port.
class SerialAdapter : public ConsoleLink, public ::testing::Test {
protected:
    void StartOnAdapter(const std::string& chain) {
        StartOn(Wire::Pty, chain);
        ASSERT_NO_FATAL_FAILURE(UseAdapter());
    }
    void TearDown() override {
        if (m_unplugger.joinable())
            m_unplugger.join();
        StopConsole();
    }
    void PutBack() {
        if (m_unplugger.joinable())
            m_unplugger.join();
        UnplugAdapter();
        ASSERT_NO_FATAL_FAILURE(PlugAdapterBack());
    }
    std::thread m_unplugger;
};

TEST_F(SerialAdapter, PutBackOnANewNodeTheNextDetectionFindsEverything) {
    ASSERT_NO_FATAL_FAILURE(StartOnAdapter(kMatrixChain));
    ASSERT_NO_FATAL_FAILURE(Detect());
    ASSERT_EQ(timed.Last().text, "Done !\r\nA total of 3 device(s) detected");
    // Out and back before the console has noticed: the console still holds the old terminal,
    // so the new one has another name.
    const std::string before = pty->SlavePath();
    ASSERT_NO_FATAL_FAILURE(PutBack());
    ASSERT_NE(pty->SlavePath(), before);
    ASSERT_NO_FATAL_FAILURE(Detect());
    EXPECT_EQ(timed.Last().text, "Done !\r\nA total of 3 device(s) detected");

    // Out, an action while it is out (which fails, as it must), Disconnect (no cure, and none is
    // needed), back: the next detection finds everything.
    UnplugAdapter();
    ASSERT_NO_FATAL_FAILURE(Detect());
    EXPECT_EQ(timed.Last().text.rfind("Error !\r\n", 0), 0u) << timed.Last().text;
    EXPECT_EQ(timed.Last().icon, orv::MsgIcon::Stop);
    EXPECT_EQ(orv::ConIsOpen(), 0);
    Left()->Doc().Select(Root());
    ASSERT_NO_FATAL_FAILURE(Disconnect());
    ASSERT_NO_FATAL_FAILURE(PutBack());
    ASSERT_NO_FATAL_FAILURE(Detect());
    EXPECT_EQ(timed.Last().text, "Done !\r\nA total of 3 device(s) detected");
}

TEST_F(SerialAdapter, PulledOutInTheMiddleOfADetection) {
    ASSERT_NO_FATAL_FAILURE(StartOnAdapter(kMatrixChain));
    orvsim::SimFaults silent;
    silent.silent = true;
    // The UI's read of the root and the walk's are answered; the adapter goes with the next.
    engine.ScheduleFaults(2, silent,
                          [this] { m_unplugger = std::thread([this] { UnplugAdapter(); }); });
    ASSERT_NO_FATAL_FAILURE(Detect());
    EXPECT_EQ(timed.Last().text,
              std::string(orv::LocalText(orv::g_LinkErr, 5)) + "\r\n" +
                  orv::FormatText(orv::LocalText(orv::g_DetectStatusText, 6), 1));
    EXPECT_EQ(timed.Last().icon, orv::MsgIcon::Stop);
    EXPECT_EQ(orv::ConIsOpen(), 0);

    engine.SetFaults({});
    ASSERT_NO_FATAL_FAILURE(PutBack());
    ASSERT_NO_FATAL_FAILURE(Detect());
    EXPECT_EQ(timed.Last().text, "Done !\r\nA total of 3 device(s) detected");
}

} // namespace
} // namespace linkmode
