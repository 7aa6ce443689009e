// The transports' rules that need no device: the COM-number map, time-out units, masks and
// the hints after a failed open.
#include "link/comport.h"
#include "link/conlink.h"
#include "link/netaddr.h"
#include "link/socketport.h"
#include "platform/profile.h"
#include "platform/serialports.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

using namespace orv;

struct MapCase {
    int port;
    const char* path;
};

class DefaultPortMap : public ::testing::TestWithParam<MapCase> {};

// Checks the map directly, then ComPortPath with an empty profile, which must fall back to the
// same map. The profile is a local, so it is unset before it goes out of scope.
TEST_P(DefaultPortMap, NumberToPath) {
    EXPECT_EQ(DefaultComPortPath(GetParam().port), GetParam().path);
    MemoryProfile profile;
    SetProfile(&profile);
    EXPECT_EQ(ComPortPath(GetParam().port), GetParam().path);
    SetProfile(nullptr);
}

// The rows sit at the edges of the ranges 1 to 16, 17 to 32 and 33 to 64, each counted from 0: 64
// gives ttyS31, as 64 - 33 = 31. Numbers 65 to 80 have no default path.
INSTANTIATE_TEST_SUITE_P(Table, DefaultPortMap,
                         ::testing::Values(MapCase{1, "/dev/ttyUSB0"}, MapCase{16, "/dev/ttyUSB15"},
                                           MapCase{17, "/dev/ttyACM0"},
                                           MapCase{32, "/dev/ttyACM15"}, MapCase{33, "/dev/ttyS0"},
                                           MapCase{64, "/dev/ttyS31"}, MapCase{65, ""},
                                           MapCase{80, ""}, MapCase{0, ""}, MapCase{81, ""}),
                         [](const auto& info) { return "COM" + std::to_string(info.param.port); });

TEST(PortMap, ProfileEntryWinsAndTheDefaultMapCanBeTurnedOff) {
    MemoryProfile profile;
    SetProfile(&profile);
    SetComPortPath(3, "/dev/serial/by-id/usb-Example-if00-port0");
    // The default map has nothing for 70, so this path can only come from the entry.
    SetComPortPath(70, "/tmp/devsim-pty");
    EXPECT_EQ(ComPortPath(3), "/dev/serial/by-id/usb-Example-if00-port0");
    EXPECT_EQ(ComPortPath(70), "/tmp/devsim-pty");
    EXPECT_EQ(ComPortPath(81), ""); // outside COM1 to COM80 even with an entry
    EXPECT_EQ(ComPortPath(4), "/dev/ttyUSB3");
    // Turns off the fallback alone: COM4 loses its path, while COM3 keeps its entry.
    profile.SetInt(kSerialPortsSection, "UseDefaultMap", 0);
    EXPECT_EQ(ComPortPath(4), "");
    EXPECT_EQ(ComPortPath(3), "/dev/serial/by-id/usb-Example-if00-port0");
    SetProfile(nullptr);
}

TEST(SocketTimeOut, ThreePollsPerUnitKeptIn16Bits) {
    // 30000 * 3 = 90000, which leaves 24464 in 16 bits.
    SocSetReadTimeOut(30000);
    EXPECT_EQ(g_wSocketReadTimeOut, 24464);
    const uint16_t saved = g_wLinkType;
    // With no transport registered for type 1, the time-out goes to the socket code, which triples
    // it: 670 * 3 = 2010.
    ConSetTransport(1, nullptr);
    g_wLinkType = 1;
    ConSetReadTimeOut(670);
    EXPECT_EQ(g_wSocketReadTimeOut, 2010);
    g_wLinkType = saved;
}

TEST(SocketClosed, ReadsAndWritesFailWithoutAConnection) {
    uint8_t b[4] = {};
    // Starts at -1, so the 0 expected below shows that the failed read did set the count.
    int got = -1;
    EXPECT_EQ(SocIsOpen(), 0);
    EXPECT_EQ(SocReadRxFifo(b, 4), -1);
    EXPECT_EQ(SocWriteCommBlock(b, 4), 0);
    uint8_t reply[kPromptBufferSize] = {};
    EXPECT_EQ(SocReceiveData(reply, 0, &got), 0); // the prompt read fails at once
    EXPECT_EQ(got, 0);
    // Closing with nothing open still counts as success.
    EXPECT_EQ(SocCloseConnection(), 1);
}

TEST(SocketOpen, RefusesAnInvalidServicePortWithAReason) {
    std::string hint;
    // The highest TCP port is 65535, so 70000 is refused, and the hint must repeat the number.
    EXPECT_EQ(SocOpenConnection(0x7F000001, 70000, 0x7F000001, 0xFF000000, 1, &hint), -1);
    EXPECT_NE(hint.find("70000"), std::string::npos);
}

TEST(NetMask, PrefixLengths) {
    EXPECT_EQ(MaskPrefixLength(0xFFFFFF00), 24);
    EXPECT_EQ(MaskPrefixLength(0xFFFFFFFF), 32);
    EXPECT_EQ(MaskPrefixLength(0), 0);
    // The ones are not in a single run from the top, so there is no prefix length. The result is
    // -1, because 0 is the valid answer for an empty mask.
    EXPECT_EQ(MaskPrefixLength(0xFF00FF00), -1);
    EXPECT_EQ(Ipv4Text(0xC0A80A05), "192.168.10.5");
}

TEST(SerialHints, SayHowToFixTheOpen) {
    // The group named is the one that owns the device.
    std::string denied = ComOpenHint("/dev/null", EACCES);
    // The error code is passed in and nothing is opened, so the result does not depend on the
    // rights of the user running the test. /dev/null normally belongs to the group root.
    EXPECT_NE(denied.find("Permission denied on /dev/null"), std::string::npos);
    EXPECT_NE(denied.find("join the group \"root\""), std::string::npos);
    EXPECT_NE(denied.find("log in again"), std::string::npos);
    EXPECT_EQ(ComOpenHint("/dev/ttyUSB0", EBUSY), "/dev/ttyUSB0 is in use by another program.");
    EXPECT_EQ(ComOpenHint("/dev/ttyUSB0", ENOENT), "/dev/ttyUSB0 is not present.");
    // Any other error: what the system says of it.
    EXPECT_EQ(ComOpenHint("/dev/ttyUSB0", EIO),
              "/dev/ttyUSB0 could not be opened (Input/output error).");
    EXPECT_EQ(ComOpenHint("/dev/null", ENOTTY), "/dev/null is not a serial port.");
}

// /dev/null exists and can be opened, so it takes a check for a terminal to refuse it with ENOTTY.
// The missing path fails earlier, and its ENOENT must reach the caller, since ComOpenHint picks
// its text by that code.
TEST(SerialOpen, RefusesWhatIsNotATerminal) {
    int error = 0;
    EXPECT_EQ(ComOpenDevice("/dev/null", 38400, &error), -1);
    EXPECT_EQ(error, ENOTTY);
    EXPECT_EQ(ComOpenDevice("/nonexistent/tty", 38400, &error), -1);
    EXPECT_EQ(error, ENOENT);
}
