// The serial and TCP/IP transports end to end against the simulator.
#include "link/comport.h"
#include "link/socketport.h"
#include "link/textcontrol.h"
#include "tests/e2e/reallink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>

using namespace orv;
using namespace orvtest;
using Bytes = std::vector<uint8_t>;

namespace {
Bytes Frame(uint8_t command) {
    uint8_t frame[16];
    int n = TcBuildFrame(command, nullptr, nullptr, 0, frame);
    return Bytes(frame, frame + n);
}
// Bytes waiting in the serial port's input queue.
int SerialQueued() {
    int queued = 0;
    return ioctl(g_hComPort, FIONREAD, &queued) == 0 ? queued : -1;
}
int TestReady() {
    Bytes f = Frame(0x00);
    return TcWriteCommand(f.data(), kReplyStatus, 200, nullptr, 0, nullptr);
}
// The console's end of the connection is up (after a reconnection: made again).
bool ConsoleConnected() {
    uint8_t connected = 0;
    SocGetStatus(nullptr, nullptr, nullptr, &connected);
    return connected == 1;
}
} // namespace

TEST_P(RealLink, SwitchesTheModeThenSendsTestReadyAndReadsTheDescriptor) {
    engine.SetTuningMode(false);
    ASSERT_EQ(TestReady(), Err_None);
    EXPECT_TRUE(engine.InTuningMode());
    EXPECT_EQ(WrittenText(), std::string(">>>>\r@TC@\r>>>>") + "\x3E\x80\x05" +
                                 std::string(1, '\0') + "\x85" + std::string(1, '\0'));
    Bytes f = Frame(0x03);
    uint8_t data[64] = {};
    uint16_t length = 0;
    ASSERT_EQ(TcWriteCommand(f.data(), kReplyData, 250, data, sizeof data, &length), Err_None);
    ASSERT_EQ(length, 54);
    EXPECT_TRUE(std::equal(data, data + 54, engine.LockedChain()->Root()->descriptor.begin()));
}

TEST_P(RealLink, PurgeDiscardsPendingBytes) {
    ASSERT_TRUE(Server().Inject(Bytes(40, 0x55)));
    // The bytes are on our side before the purge.
    if (GetParam() == Wire::Tcp)
        ASSERT_TRUE(WaitFor([] { return SocRxQueued() == 40; }));
    else
        ASSERT_TRUE(WaitFor([] { return SerialQueued() == 40; }));
    EXPECT_NE(ConPurgePort(), 0);
    ConSetReadTimeOut(20);
    uint8_t b = 0;
    int got = -1;
    EXPECT_EQ(ConReceiveData(&b, 1, &got), 0);
    EXPECT_EQ(got, 0);
}

// The rig shortens the protocol's pause after a frame; in its place a purge waits until the
// simulator has read what the console wrote, which a pseudo-terminal's purge would otherwise drop
// while it is still in the kernel on its way. Every test that lets a frame go without waiting for
// its answer leans on this.
TEST_P(RealLink, FramesWrittenJustBeforeAPurgeReachTheSimulator) {
    engine.SetTuningMode(true);
    Bytes wire{SYNC_BYTE};
    const Bytes ready = Frame(0x00);
    wire.insert(wire.end(), ready.begin(), ready.end());
    constexpr size_t kFrames = 100;
    for (size_t i = 0; i < kFrames; ++i) {
        ASSERT_NE(ConWriteBlock(wire.data(), static_cast<int>(wire.size())), 0);
        ConPurgePort();
    }
    EXPECT_TRUE(WaitForRecord([&] { return engine.Log().size() >= kFrames; }));
    EXPECT_EQ(engine.Log().size(), kFrames);
}

TEST_P(RealLink, SilentDeviceCostsTheTimeOutAndAReplyEndsTheWaitAtOnce) {
    ConSetReadTimeOut(400); // serial 400 polls, TCP/IP 1200, of 1 ms here
    const uint32_t budget = GetParam() == Wire::Pty ? 400 : 1200;
    uint8_t b[4];
    int got = 0;
    uint32_t start = TickMs();
    EXPECT_EQ(ConReceiveData(b, 4, &got), 0);
    uint32_t elapsed = TickMs() - start;
    EXPECT_GE(elapsed + 1, budget);
    // The time-out once, not again (a busy machine may wake the reader late).
    EXPECT_LT(elapsed, budget + budget / 2);

    std::thread late([&] {
        SleepMs(20);
        Server().Inject(Bytes{1, 2, 3, 4});
    });
    ConSetReadTimeOut(10000);
    start = TickMs();
    EXPECT_EQ(ConReceiveData(b, 4, &got), 1);
    EXPECT_LT(TickMs() - start, 5000u); // the reply, not the time-out, ended the wait
    late.join();
}

INSTANTIATE_TEST_SUITE_P(Wires, RealLink, RealWires(),
                         [](const auto& info) { return WireName(info.param); });

class SerialPort : public RealLinkManual {
protected:
    void SetUp() override { StartLink(Wire::Pty); }
};

TEST_F(SerialPort, ReopeningTheSamePortKeepsItAndItsSpeed) {
    const int fd = g_hComPort;
    LinkSettings s = Settings();
    s.baudRate = 576;
    ASSERT_EQ(ConOpen(s), 1);
    EXPECT_EQ(g_hComPort, fd);
    termios tio{};
    ASSERT_EQ(tcgetattr(g_hComPort, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B38400));
    uint8_t port = 0, busy = 9, open = 0;
    ComGetStatus(&port, &busy, &open);
    EXPECT_EQ(port, kSimComPort);
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(open, 1);
}

TEST_F(SerialPort, ASecondOpenerIsRefusedAndTheUserIsToldItIsInUse) {
    int error = 0;
    EXPECT_EQ(ComOpenDevice(pty->SlavePath(), 38400, &error), -1);
    EXPECT_EQ(error, EBUSY);

    // Another program holds the port: the console's open fails with the reason on a second line.
    ConClose();
    int other = ComOpenDevice(pty->SlavePath(), 38400, &error);
    ASSERT_GE(other, 0);
    EXPECT_EQ(ConOpen(Settings()), 0);
    EXPECT_EQ(prompts.Last().text, "Error !\r\nFailed to open RS-232 (COM42)\r\n" +
                                       pty->SlavePath() + " is in use by another program.");
    ComCloseDevice(other);
    EXPECT_EQ(ConOpen(Settings()), 1);
}

TEST_F(SerialPort, AnUnsupportedSpeedIsRefusedWithAReason) {
    ConClose();
    LinkSettings s = Settings();
    s.baudRate = 123;
    EXPECT_EQ(ConOpen(s), 0);
    EXPECT_EQ(prompts.Last().text, "Error !\r\nFailed to open RS-232 (COM42)\r\nThe speed of "
                                   "12300 baud is not supported (19200, 38400 or 57600).");
    EXPECT_EQ(ComIsOpen(), 0);
}

TEST_F(SerialPort, OpeningAnotherNumberClosesTheFirstEvenWhenItFails) {
    ASSERT_EQ(ComIsOpen(), 1);
    LinkSettings s = Settings();
    s.comPort = 43; // not mapped: the default map is off
    EXPECT_EQ(ConOpen(s), 0);
    EXPECT_EQ(ComIsOpen(), 0);
    EXPECT_NE(prompts.Last().text.find("COM43 is not mapped"), std::string::npos);
}

TEST_F(SerialPort, PromptReadCountsAPromptSplitAcrossTwoReads) {
    engine.SetTuningMode(true); // keep the engine quiet; the test sends the reply itself
    std::thread device([&] {
        SleepMs(20);
        // The closing prompt arrives in two reads.
        Server().Inject(Bytes{'\r', '\n', '>', 'X', '=', '1', '1', '1', '1', '\r', '\n', 'C', 'o',
                              'r', 'r', 'e', 'c', 't', '\r'});
        SleepMs(30);
        Server().Inject(Bytes{'\n', '>'});
    });
    ConSetReadTimeOut(500);
    uint8_t buffer[kPromptBufferSize] = {};
    int got = 0;
    EXPECT_EQ(ConReceiveData(buffer, 0, &got), 1);
    EXPECT_EQ(got, 21);
    EXPECT_EQ(std::string(buffer, buffer + got), "\r\n>X=1111\r\nCorrect\r\n>");
    device.join();
}

TEST_F(SerialPort, PromptReadWithThreePromptsRunsToItsTimeOut) {
    engine.SetTuningMode(true);
    Server().Inject(Bytes{'\r', '\n', '>', '\r', '\n', '>', '\n', '\r', '>'});
    // All there before the read starts: it takes them as one chunk.
    ASSERT_TRUE(WaitFor([] { return SerialQueued() == 9; }));
    ConSetReadTimeOut(50); // 2 x 50 polls of 1 ms
    uint8_t buffer[kPromptBufferSize] = {};
    int got = 0;
    uint32_t start = TickMs();
    EXPECT_EQ(ConReceiveData(buffer, 0, &got), 0);
    EXPECT_EQ(got, 9);
    EXPECT_GE(TickMs() - start + 1, 100u);
}

// A port whose line hung up (an adapter pulled out: its far end gone) can never carry a byte
// again. It is closed as soon as an operation meets the hang-up, so that the reply's wait ends
// at once instead of spinning or waiting out its time-out, the link reports itself lost, and the
// next open makes the port anew: on the name it had, or the new one the device came back on.
TEST_F(SerialPort, AHungUpPortIsClosedAndTheNextOpenMakesItAnew) {
    struct Case {
        const char* name;
        bool newName; // the device end comes back on a terminal of another name
    };
    for (const Case c : {Case{"the same name", false}, Case{"a new name", true}}) {
        SCOPED_TRACE(c.name);
        engine.SetTuningMode(true);
        ASSERT_EQ(TestReady(), Err_None);
        const uint32_t connection = SerialTransport().Connection();
        std::string error;
        if (c.newName) {
            pty->Unplug();
            ASSERT_TRUE(pty->Plug(&error)) << error;
            // The console's old terminal is still open: the new one has another name.
            ASSERT_NE(pty->SlavePath(), ComPortPath(kSimComPort));
            ASSERT_TRUE(WaitFor([&] { return pty->Serving(); }));
            SetComPortPath(kSimComPort, pty->SlavePath()); // as a by-id link follows it
        } else if (ioctl(g_hComPort, TIOCVHANGUP) != 0) {
            GTEST_SKIP() << "hanging up a terminal needs CAP_SYS_ADMIN";
        }
        ConSetReadTimeOut(3000); // 3000 polls of 1 ms here
        timespec cpu0{}, cpu1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
        uint8_t b[4];
        int got = -1;
        EXPECT_EQ(ConReceiveData(b, 4, &got), 0);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
        const double cpuMs =
            (cpu1.tv_sec - cpu0.tv_sec) * 1000.0 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
        EXPECT_LT(cpuMs, 100.0);
        EXPECT_EQ(ComIsOpen(), 0);
        EXPECT_TRUE(ConLinkLost());
        uint8_t port = 0, open = 1;
        ComGetStatus(&port, nullptr, &open);
        EXPECT_EQ(open, 0);

        // The next action's open makes the port anew, and the device answers on it.
        ASSERT_EQ(ConOpen(Settings()), 1);
        EXPECT_NE(SerialTransport().Connection(), connection);
        EXPECT_FALSE(ConLinkLost());
        EXPECT_EQ(TestReady(), Err_None);
    }
}

TEST(SerialScan, ListsTheFirstTwelveMappedPortsAndSkipsABusyOne) {
    MemoryProfile profile;
    SetProfile(&profile);
    struct Restore {
        ~Restore() { SetProfile(nullptr); }
    } restore;
    profile.SetInt(kSerialPortsSection, "UseDefaultMap", 0);
    orvsim::SimEngine engine;
    std::vector<std::unique_ptr<orvsim::SimPtyServer>> ptys;
    for (int n = 1; n <= 16; ++n) {
        ptys.push_back(std::make_unique<orvsim::SimPtyServer>(engine));
        std::string error;
        ASSERT_TRUE(ptys.back()->Start(&error)) << error;
        SetComPortPath(n * 5, ptys.back()->SlavePath()); // COM5, COM10, ... COM80
    }
    int error = 0;
    int busy = ComOpenDevice(ptys[1]->SlavePath(), 0, &error); // COM10 in use elsewhere
    ASSERT_GE(busy, 0);
    uint8_t list[kMaxEnumPorts] = {};
    EXPECT_EQ(ComEnumPorts(list), 12);
    EXPECT_EQ(Bytes(list, list + 12), (Bytes{5, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65}));
    ComCloseDevice(busy);
    EXPECT_EQ(ComIsOpen(), 0);
}

class TcpLink : public RealLinkManual {};

TEST_F(TcpLink, OpeningAgainMakesANewConnection) {
    StartLink(Wire::Tcp);
    EXPECT_EQ(tcp->Connections(), 1);
    ASSERT_EQ(ConOpen(Settings()), 1);
    EXPECT_TRUE(WaitFor([&] { return tcp->Connections() == 2; }));
    EXPECT_EQ(g_wLinkType, 1);
    engine.SetTuningMode(true);
    EXPECT_EQ(TestReady(), Err_None);
}

TEST_F(TcpLink, ReconnectsAfterTheDeviceDropsTheConnection) {
    StartLink(Wire::Tcp);
    StartInTuningMode();
    tcp->DropConnection();
    ASSERT_TRUE(WaitFor([&] { return tcp->Connections() == 2 && tcp->Connected(); }));
    // The command in flight during a reconnection may fail; the caller's second try goes through.
    int r = TestReady();
    if (r != Err_None)
        r = TestReady();
    EXPECT_EQ(r, Err_None);
    EXPECT_EQ(ConIsOpen(), 1);
}

// A new connection meets the device's port in terminal mode, where a frame is only echoed.
TEST_F(TcpLink, AConnectionMadeAgainIsCheckedBeforeItsFirstFrame) {
    StartLink(Wire::Tcp);
    StartInTuningMode();
    tcp->DropConnection();
    ASSERT_TRUE(WaitFor([&] { return tcp->Connections() == 2 && tcp->Connected(); }));
    ASSERT_TRUE(WaitFor(ConsoleConnected));
    ASSERT_FALSE(engine.InTuningMode());
    ClearWritten();
    // The first frame after the reconnection goes through: the port is switched first.
    EXPECT_EQ(TestReady(), Err_None);
    EXPECT_TRUE(engine.InTuningMode());
    EXPECT_EQ(WrittenText().rfind(">>>>\r@TC@\r>>>>", 0), 0u) << WrittenText();
    EXPECT_FALSE(TcFailedOnLink());
}

// A new connection may meet the port in either mode: a device's own network module starts it on
// the console, a bridge to its serial port keeps what the last connection left. The console
// assumes neither: the first line finds the mode out, and so does the first frame.
TEST_F(TcpLink, OpeningAgainFindsTheModeOutBeforeTheFirstLineAndFrame) {
    struct Case {
        const char* name;
        bool keepMode;
        const char* beforeLine; // what goes ahead of the first line
    };
    for (const Case c :
         {Case{"the module's own", false, ">>>>\r"}, Case{"a bridge", true, ">>>>>#TM>>>>\r"}}) {
        SCOPED_TRACE(c.name);
        orvsim::SimTcpOptions options;
        options.keepMode = c.keepMode;
        StartLink(Wire::Tcp, options);
        StartInTuningMode();
        ASSERT_EQ(ConOpen(Settings()), 1);
        ASSERT_TRUE(WaitFor([&] { return tcp->Connections() == 2 && tcp->Connected(); }));
        ASSERT_EQ(engine.InTuningMode(), c.keepMode);
        ClearWritten();
        const uint8_t root[9] = {1, 0, 0x00};
        TxtPortControl(root, kTxtX, '1', '*', '*', '*'); // nobody answers it here
        EXPECT_TRUE(WaitForWrittenText(std::string(c.beforeLine) + "\x1B(00)X=1***\r"))
            << WrittenText();
        EXPECT_EQ(engine.ProbeCount(), c.keepMode ? 1 : 0); // "<<<" answered in tuning mode

        // The line left the port in terminal mode; the next connection's first frame finds it
        // there (a bridge) or starts there (the module's own), and switches it.
        ClearWritten();
        ASSERT_EQ(ConOpen(Settings()), 1);
        ASSERT_TRUE(WaitFor([&] { return tcp->Connections() == 3 && tcp->Connected(); }));
        EXPECT_EQ(TestReady(), Err_None);
        EXPECT_EQ(WrittenText().rfind(">>>>\r@TC@\r>>>>", 0), 0u) << WrittenText();
        StopLink();
        engine.ClearLog();
    }
}

// A reply lost with its connection is the link's failure, not the device's; a silent device is
// the device's.
TEST_F(TcpLink, AReplyLostWithItsConnectionIsTheLinksFailure) {
    StartLink(Wire::Tcp);
    StartInTuningMode();
    engine.ScheduleFaults(0, {}, [this] { tcp->DropConnection(); });
    EXPECT_NE(TestReady(), Err_None);
    EXPECT_TRUE(TcFailedOnLink());
    ASSERT_TRUE(WaitFor([&] { return tcp->Connections() == 2 && tcp->Connected(); }));
    ASSERT_TRUE(WaitFor(ConsoleConnected));
    EXPECT_EQ(TestReady(), Err_None);
    EXPECT_FALSE(TcFailedOnLink());

    orvsim::SimFaults silent;
    silent.silent = true;
    engine.SetFaults(silent);
    EXPECT_NE(TestReady(), Err_None);
    EXPECT_FALSE(TcFailedOnLink());
}

TEST_F(TcpLink, DropAfterCommandsThenARefusedReconnectLeavesTheLinkClosed) {
    orvsim::SimTcpOptions options;
    options.dropAfter = 2;
    options.noReconnect = true;
    StartLink(Wire::Tcp, options);
    engine.SetTuningMode(true);
    EXPECT_EQ(TestReady(), Err_None); // first command: the mode check probes, then the frame
    EXPECT_EQ(TestReady(), Err_None);
    ASSERT_TRUE(WaitFor([] { return SocIsOpen() == 0; }));
    EXPECT_EQ(ConIsOpen(), 0);
    EXPECT_FALSE(tcp->Listening());
    EXPECT_EQ(tcp->Connections(), 1);
    EXPECT_NE(TestReady(), Err_None);
    // The next open fails with the address message and the reason.
    EXPECT_EQ(ConOpen(Settings()), 0);
    EXPECT_EQ(
        prompts.Last().text.rfind("Error !\r\nFailed to connect IP (127.0.0.1), Service Port: ", 0),
        0u);
    EXPECT_NE(prompts.Last().text.find("refused"), std::string::npos);
}

TEST_F(TcpLink, ADropInTheMiddleOfAReplyRefusesTheReconnectionToo) {
    orvsim::SimTcpOptions options;
    options.noReconnect = true;
    StartLink(Wire::Tcp, options);
    StartInTuningMode();
    orvsim::SimFaults faults;
    faults.replyDelayMs = 300;
    engine.SetFaults(faults);
    std::thread dropper([&] {
        SleepMs(100); // the simulator is waiting to send its reply
        tcp->DropConnection();
    });
    EXPECT_NE(TestReady(), Err_None);
    dropper.join();
    ASSERT_TRUE(WaitFor([&] { return !tcp->Listening(); }));
    SleepMs(100);
    EXPECT_EQ(tcp->Connections(), 1);
}

TEST_F(TcpLink, RingKeeps4095Of5000Bytes) {
    StartLink(Wire::Tcp);
    Bytes burst(5000);
    for (size_t i = 0; i < burst.size(); ++i)
        burst[i] = static_cast<uint8_t>(i * 7 + i / 256);
    ASSERT_TRUE(tcp->Inject(burst));
    ASSERT_TRUE(WaitFor([] { return SocRxQueued() == 4095; }));
    SleepMs(20); // the rest has come in meanwhile and was lost
    EXPECT_EQ(SocRxQueued(), 4095);
    Bytes got(4096);
    int n = 0;
    ConSetReadTimeOut(10);
    EXPECT_EQ(ConReceiveData(got.data(), 4096, &n), 0);
    ASSERT_EQ(n, 4095);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 4095, burst.begin()));
}

TEST_F(TcpLink, CloseWhileTheReaderWaitsEndsItAtOnce) {
    StartLink(Wire::Tcp);
    ASSERT_EQ(g_SockRxRing.running, 1);
    SleepMs(20); // the reader is blocked waiting for bytes
    uint32_t start = TickMs();
    EXPECT_EQ(ConClose(), 1);
    EXPECT_LT(TickMs() - start, 2000u); // a reader left waiting would hold the close for ever
    EXPECT_EQ(g_SockRxRing.running, 0);
    EXPECT_EQ(ConIsOpen(), 0);
    EXPECT_EQ(g_Socket, -1);
    std::string address;
    uint32_t port = 0;
    uint8_t status = 9, connected = 9;
    SocGetStatus(&address, &port, &status, &connected);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(connected, 0);
}

TEST_F(TcpLink, CloseDuringAReconnectionEndsTheReaderToo) {
    orvsim::SimTcpOptions options;
    options.noReconnect = true;
    StartLink(Wire::Tcp, options);
    // The reader sits in its reconnection pause. The timing is set before the link opens
    // again, never under a running reader.
    ConClose();
    GetLinkTiming().socketReconnectPauseMs = 30000;
    ASSERT_EQ(ConOpen(Settings()), 1);
    tcp->DropConnection();
    SleepMs(50);
    uint32_t start = TickMs();
    ConClose();
    EXPECT_LT(TickMs() - start, 10000u); // not the rest of the pause
    EXPECT_EQ(g_SockRxRing.running, 0);
}

// The device dropped the link and refused the reconnection: the link reports closed, so the
// shut-down does not close it, and the program must still end normally (a reader thread left
// unjoined aborts it at exit).
TEST(TcpLinkLostDeathTest, ProgramStillExitsNormally) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            orvsim::SimEngine engine;
            engine.SetTuningMode(true);
            orvsim::SimTcpOptions options;
            options.dropAfter = 1;
            options.noReconnect = true;
            orvsim::SimTcpServer server(engine, options);
            std::string error;
            if (!server.Start(&error))
                std::exit(3);
            FakePrompts prompts;
            SetPrompts(&prompts);
            GetLinkTiming() = FastTiming();
            LinkSettings s;
            s.linkType = 1;
            s.deviceIp = kLoopback;
            s.clientIp = kLoopback;
            s.subnetMask = kLoopbackMask;
            s.servicePort = server.Port();
            if (ConOpen(s) != 1)
                std::exit(4);
            TestReady();
            if (!WaitFor([] { return SocIsOpen() == 0; }))
                std::exit(5);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A console that closes while the simulator is still answering ends that connection; the write
// into the closed socket must not raise SIGPIPE and kill the program that runs the simulator.
TEST(SimulatorTcp, AnswerToAConsoleThatHasGoneEndsTheConnectionQuietly) {
    orvsim::SimEngine engine;
    orvsim::SimFaults faults;
    faults.replyDelayMs = 20;
    faults.chunkSize = 1; // one write per byte: the ones after the peer's reset fail
    faults.chunkGapMs = 5;
    engine.SetFaults(faults);
    orvsim::SimTcpServer server(engine);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;

    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_TRUE(WaitFor([&] { return server.Connected(); }));
    engine.SetTuningMode(true); // the connection starts in terminal mode
    const uint8_t testReady[] = {0x3E, 0x80, 0x05, 0x00, 0x85, 0x00};
    ASSERT_EQ(send(fd, testReady, sizeof testReady, MSG_NOSIGNAL), 6);
    close(fd);

    EXPECT_TRUE(WaitFor([&] { return !server.Connected(); }));
    EXPECT_EQ(engine.Log().size(), 1u);
    EXPECT_TRUE(server.Listening());
}

TEST_F(TcpLink, StatusNamesThePeer) {
    StartLink(Wire::Tcp);
    std::string address;
    uint32_t port = 0;
    uint8_t status = 9, connected = 0;
    SocGetStatus(&address, &port, &status, &connected);
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(port, tcp->Port());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(connected, 1);
}
