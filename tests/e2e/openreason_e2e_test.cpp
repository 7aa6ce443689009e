// Every way the link's open can fail on a real transport gives the box a reason line under
// "Failed to open RS-232 (COM%d)" or "Failed to connect IP (...)": what was wrong, or what the
// system said. The serial ports are pseudo-terminals and files of the test, the TCP/IP peers
// loopback sockets, and the client-address rule runs on a stand-in of the machine's interfaces.
#include "link/common.h"
#include "link/comport.h"
#include "link/conlink.h"
#include "link/netaddr.h"
#include "link/socketport.h"
#include "platform/clock.h"
#include "platform/linktiming.h"
#include "platform/profile.h"
#include "platform/serialports.h"
#include "tests/sim/simengine.h"
#include "tests/sim/simpty.h"
#include "tests/support/fakeprompts.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

// Its own names: the program's files share unity batches.
namespace openreason {

using namespace orv;

constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint32_t kLoopbackMask = 0xFF000000;
constexpr uint32_t kOtherClient = 0xC0A80002; // 192.168.0.2, on no interface of the stand-in
constexpr int kComPort = 42;

// A listening loopback socket on a port of the system's choice.
int Listen(uint32_t* port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(kLoopback);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

class OpenReason;

struct ReasonCase {
    const char* name;
    // Prepares what fails and returns the settings to open with.
    std::function<LinkSettings(OpenReason&)> setUp;
    // The reason line, as it must read (what follows "%s" is the path or the port).
    std::function<std::string(OpenReason&)> reason;
};

class OpenReason : public ::testing::TestWithParam<ReasonCase> {
public:
    void SetUp() override {
        SetPrompts(&prompts);
        SetProfile(&profile);
        profile.SetInt(kSerialPortsSection, "UseDefaultMap", 0);
        ConSetTransport(0, nullptr);
        ConSetTransport(1, nullptr);
        // The client address is the loopback's, present as it is; the others are missing and
        // may be added only as each case says. Nothing here changes the machine.
        NetAddrOps& ops = GetNetAddrOps();
        ops.hasAddress = [](uint32_t a, uint32_t m) {
            return a == kLoopback && m == kLoopbackMask;
        };
        ops.canAdd = [this] { return mayAdd; };
        ops.chooseInterface = [] { return 7u; };
        ops.interfaceName = [](unsigned) { return std::string("eth9"); };
        ops.add = [](unsigned, uint32_t, uint32_t, std::string* why) {
            *why = "Operation not permitted";
            return false;
        };
        ops.remove = [](unsigned, uint32_t, uint32_t, std::string*) { return true; };
    }
    void TearDown() override {
        ConClose();
        SocCloseConnection();
        ComCloseDevice(holder);
        if (server.joinable())
            server.join();
        if (pty)
            pty->Stop();
        GetLinkTiming() = LinkTiming{};
        SetProfile(nullptr);
        SetPrompts(nullptr);
    }

    LinkSettings Serial(const std::string& path) {
        if (!path.empty())
            SetComPortPath(kComPort, path);
        LinkSettings s;
        s.linkType = 0;
        s.comPort = kComPort;
        s.baudRate = 384;
        return s;
    }
    LinkSettings Tcp(uint32_t port, uint32_t client = kLoopback) {
        LinkSettings s;
        s.linkType = 1;
        s.deviceIp = kLoopback;
        s.clientIp = client;
        s.subnetMask = client == kLoopback ? kLoopbackMask : 0xFFFFFF00;
        s.servicePort = port;
        return s;
    }
    // A pseudo-terminal with the simulator behind it, as a serial port.
    std::string Pty() {
        pty = std::make_unique<orvsim::SimPtyServer>(engine);
        std::string error;
        EXPECT_TRUE(pty->Start(&error)) << error;
        return pty->SlavePath();
    }
    // A port nothing listens on (it was free a moment ago).
    uint32_t FreePort() {
        uint32_t port = 0;
        const int fd = Listen(&port);
        EXPECT_GE(fd, 0);
        close(fd);
        return port;
    }
    // A peer that takes the connection and drops it at once, then listens no more.
    uint32_t DroppingPeer() {
        uint32_t port = 0;
        const int fd = Listen(&port);
        EXPECT_GE(fd, 0);
        server = std::thread([fd] {
            const int peer = accept(fd, nullptr, nullptr);
            if (peer >= 0)
                close(peer);
            close(fd);
        });
        // The open's pauses give the reader time to see the drop: a busy machine must not
        // let the open end before it.
        GetLinkTiming().socketSettleMs = 500;
        GetLinkTiming().socketStartPauseMs = 1000;
        GetLinkTiming().socketReconnectPauseMs = 10000; // no second connection is tried meanwhile
        return port;
    }

    orvtest::FakePrompts prompts;
    MemoryProfile profile;
    orvsim::SimEngine engine;
    std::unique_ptr<orvsim::SimPtyServer> pty;
    std::thread server;
    int holder = -1;
    bool mayAdd = false;
};

TEST_P(OpenReason, TheBoxSaysWhy) {
    const LinkSettings s = GetParam().setUp(*this);
    const std::string reason = GetParam().reason(*this);
    ASSERT_EQ(ConOpen(s), 0);
    EXPECT_EQ(ConIsOpen(), 0);
    const std::string head =
        s.linkType == 0
            ? FormatText("Error !\r\nFailed to open RS-232 (COM%d)", s.comPort)
            : FormatText("Error !\r\nFailed to connect IP (127.0.0.1), Service Port: %d",
                         static_cast<int>(s.servicePort));
    ASSERT_GE(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, head + "\r\n" + reason);
    EXPECT_EQ(prompts.Last().icon, MsgIcon::Stop);
}

std::string Path(OpenReason&) {
    return ComPortPath(kComPort);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, OpenReason,
    ::testing::Values(
        ReasonCase{"SerialNotMapped", [](OpenReason& t) { return t.Serial(""); },
                   [](OpenReason&) {
                       return std::string("COM42 is not mapped to a device (profile entry "
                                          "SerialPorts/COM42).");
                   }},
        ReasonCase{"SerialNotPresent",
                   [](OpenReason& t) { return t.Serial("/nonexistent/ttyUSB9"); },
                   [](OpenReason&) { return std::string("/nonexistent/ttyUSB9 is not present."); }},
        ReasonCase{"SerialNotATerminal", [](OpenReason& t) { return t.Serial("/dev/null"); },
                   [](OpenReason&) { return std::string("/dev/null is not a serial port."); }},
        ReasonCase{
            "SerialADirectory", [](OpenReason& t) { return t.Serial("/"); },
            [](OpenReason&) { return std::string("/ could not be opened (Is a directory)."); }},
        ReasonCase{"SerialInUse",
                   [](OpenReason& t) {
                       const LinkSettings s = t.Serial(t.Pty());
                       int error = 0;
                       t.holder = ComOpenDevice(ComPortPath(kComPort), 38400, &error);
                       EXPECT_GE(t.holder, 0) << error;
                       return s;
                   },
                   [](OpenReason& t) { return Path(t) + " is in use by another program."; }},
        ReasonCase{"SerialSpeed",
                   [](OpenReason& t) {
                       LinkSettings s = t.Serial(t.Pty());
                       s.baudRate = 123;
                       return s;
                   },
                   [](OpenReason&) {
                       return std::string(
                           "The speed of 12300 baud is not supported (19200, 38400 or 57600).");
                   }},
        ReasonCase{
            "TcpRefused", [](OpenReason& t) { return t.Tcp(t.FreePort()); },
            [](OpenReason&) { return std::string("The connection failed: Connection refused."); }},
        ReasonCase{
            "TcpServicePort", [](OpenReason& t) { return t.Tcp(0); },
            [](OpenReason&) { return std::string("The service port 0 is not a valid TCP port."); }},
        ReasonCase{"TcpClientAddressNoRights",
                   [](OpenReason& t) { return t.Tcp(t.FreePort(), kOtherClient); },
                   [](OpenReason&) {
                       return std::string(
                           "The client address 192.168.0.2 (mask 255.255.255.0) is not on any "
                           "network interface of this PC; add it in the network settings.");
                   }},
        ReasonCase{"TcpClientAddressDeclined",
                   [](OpenReason& t) {
                       t.mayAdd = true;
                       t.prompts.QueueAnswer(MsgResult::No);
                       return t.Tcp(t.FreePort(), kOtherClient);
                   },
                   [](OpenReason&) {
                       return std::string("The client address 192.168.0.2 (mask 255.255.255.0) "
                                          "was not added to eth9.");
                   }},
        ReasonCase{"TcpClientAddressRefused",
                   [](OpenReason& t) {
                       t.mayAdd = true;
                       t.prompts.QueueAnswer(MsgResult::Yes);
                       return t.Tcp(t.FreePort(), kOtherClient);
                   },
                   [](OpenReason&) {
                       return std::string("The client address 192.168.0.2 (mask 255.255.255.0) "
                                          "could not be added: Operation not permitted.");
                   }},
        ReasonCase{"TcpDroppedAtOnce", [](OpenReason& t) { return t.Tcp(t.DroppingPeer()); },
                   [](OpenReason&) {
                       return std::string(
                           "The device closed the connection as soon as it was made.");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// Every reason line is in the console's languages, so a box never mixes two.
TEST(OpenReasonText, SpeaksTheConsolesLanguages) {
    for (const KeyedText* table : {g_ComOpenReasonText, g_SocketOpenReasonText}) {
        int rows = 0;
        for (const KeyedText* row = table; std::string(row->key) != "**"; ++row, ++rows)
            for (const char* text : {row->en, row->cht, row->chs})
                EXPECT_STRNE(text, "") << row->key;
        EXPECT_GE(rows, 2);
    }
    g_bLanguage = kLangTraditionalChinese;
    EXPECT_EQ(ComOpenHint("/dev/null", ENOTTY), "/dev/null 不是序列埠。");
    EXPECT_EQ(ComOpenHint("/dev/ttyUSB0", EBUSY), "/dev/ttyUSB0 正由其他程式使用中。");
    g_bLanguage = kLangSimplifiedChinese;
    EXPECT_EQ(ComOpenHint("/dev/null", ENOTTY), "/dev/null 不是串口。");
    EXPECT_EQ(ComOpenHint("/dev/ttyUSB0", ENOENT), "/dev/ttyUSB0 不存在。");
    g_bLanguage = kLangEnglish;
}

// An open that may not close the connection to another device refuses, and says so.
TEST(OpenReasonText, AnotherConnectionThatStaysIsNamed) {
    uint32_t port = 0;
    const int fd = Listen(&port);
    ASSERT_GE(fd, 0);
    orv::NetAddrOps& ops = GetNetAddrOps();
    ops.hasAddress = [](uint32_t, uint32_t) { return true; };
    std::string hint;
    ASSERT_GE(SocOpenConnection(kLoopback, port, kLoopback, kLoopbackMask, 1, &hint), 0) << hint;
    EXPECT_EQ(SocOpenConnection(kLoopback, port + 1, kLoopback, kLoopbackMask, 0, &hint), -1);
    EXPECT_EQ(hint, "The connection to another device is open and stays.");
    EXPECT_EQ(SocIsOpen(), 1);
    SocCloseConnection();
    close(fd);
}

} // namespace openreason
