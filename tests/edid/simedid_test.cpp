// The simulator's EDID memory and chip registers as the console reaches them over the link:
// EDIDs per bank and port, refused and failing writes, the device-side copy with its error
// status, multi-byte registers, and the lines of the chain file that set them (the demo
// chain's among them).
#include "link/tuningcontrol.h"
#include "maintenance/core/infoframe.h"
#include "tests/sim/simedid.h"
#include "tests/sim/simregisters.h"
#include "tests/support/demochain.h"
#include "tests/support/linkfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtest {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace orv;

constexpr uint8_t kInputCode = 0x08;
constexpr uint8_t kMonitorCode = 0x10;
// The bank number sits above the memory code: input memory in bank 3 is 0x08 | 0x60 = 0x68.
// Without these bits the code means bank 0.
constexpr uint8_t kBank3 = 3 << 5;

class SimEdidTest : public LinkFixture {
protected:
    orvsim::SimDevice& Root() { return *engine.Chain().Root(); }
    // Reads 128 bytes. half is a byte offset, 0 or 128, and shares one address word with the port:
    // port 2 with offset 128 is 0x00020080. The buffer is returned on failure too, so the caller
    // must look at rc.
    Bytes Read(uint8_t code, int port, int half, int* rc) {
        Bytes half128(128);
        *rc = TcReadEeprom(nullptr, code, (static_cast<uint32_t>(port) << 16) | half,
                           half128.data(), 128);
        return half128;
    }
    // Takes the whole 256-byte image and sends the 128 bytes from offset half, so the image must
    // reach at least that far.
    int Write(uint8_t code, int port, int half, const Bytes& bytes) {
        return TcWriteEeprom(nullptr, code, (static_cast<uint32_t>(port) << 16) | half,
                             bytes.data() + half, 128);
    }
    // Joins the two halves. A failed read is recorded as a test failure, but the bytes are still
    // returned.
    Bytes ReadWhole(uint8_t code, int port) {
        int rc0 = 0, rc1 = 0;
        Bytes a = Read(code, port, 0, &rc0), b = Read(code, port, 128, &rc1);
        EXPECT_EQ(rc0, Err_None);
        EXPECT_EQ(rc1, Err_None);
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

TEST_F(SimEdidTest, InputEdidsAreKeptPerBankAndPort) {
    const Bytes factory = orvsim::SimFactoryEdid();
    EXPECT_EQ(ReadWhole(kInputCode, 0), factory);
    // The XOR gives 256 different values, so swapped halves or a wrong offset cannot go unnoticed.
    Bytes mine(256);
    for (int i = 0; i < 256; ++i)
        mine[i] = static_cast<uint8_t>(i ^ 0x5A);
    ASSERT_EQ(Write(kInputCode, 2, 0, mine), Err_None);
    ASSERT_EQ(Write(kInputCode, 2, 128, mine), Err_None);
    EXPECT_EQ(ReadWhole(kInputCode, 2), mine);
    // Looks into the simulator's own memory, which proves that the write arrived and was not just
    // echoed by the read.
    EXPECT_EQ(orvsim::SimInputEdid(Root(), 0, 2), mine);
    // Another bank of the same port, and the next port, keep their own.
    EXPECT_EQ(ReadWhole(kInputCode | kBank3, 2), factory);
    EXPECT_EQ(ReadWhole(kInputCode, 3), factory);
    ASSERT_EQ(Write(kInputCode | kBank3, 3, 0, mine), Err_None);
    // Only the first half was written, so only that half is compared. The two iterators must
    // belong to one vector, which relies on SimInputEdid returning a reference.
    EXPECT_EQ(Bytes(orvsim::SimInputEdid(Root(), 3, 3).begin(),
                    orvsim::SimInputEdid(Root(), 3, 3).begin() + 128),
              Bytes(mine.begin(), mine.begin() + 128));
    EXPECT_EQ(ReadWhole(kInputCode, 3), factory);
}

TEST_F(SimEdidTest, MonitorsAreReadOnlyAndMayHaveNoDisplay) {
    orvsim::SimConnectDisplay(Root(), 1, orvsim::SimDisplay::Uhd2160);
    orvsim::SimDisconnectDisplay(Root(), 2);
    // A monitor has one EDID whatever the bank bits say, so reading through bank 3 gives the same
    // bytes.
    EXPECT_EQ(ReadWhole(kMonitorCode | kBank3, 1), orvsim::SimMonitorEdid(Root(), 1));
    // Port 0 was not touched by this test: it has a 1080p display from the start.
    EXPECT_EQ(ReadWhole(kMonitorCode, 0),
              orvsim::SimMakeEdid(orvsim::SimDisplay::Hd1080, "SIM MONITOR", 1));
    int rc = 0;
    Read(kMonitorCode, 2, 0, &rc);
    // A port that exists but has no display gets a different error from a port number out of
    // range. Ports count from 0, so 8 is the first invalid one.
    EXPECT_EQ(rc, Err_Not_Completed);
    Read(kMonitorCode, 8, 0, &rc); // the matrix has 8 outputs
    EXPECT_EQ(rc, Err_Invalid_Parameter);
    Read(kInputCode, 8, 0, &rc);
    EXPECT_EQ(rc, Err_Invalid_Parameter);
    EXPECT_EQ(Write(kMonitorCode, 0, 0, Bytes(256, 0)), Err_Invalid_Parameter);
}

TEST_F(SimEdidTest, WritesFailAsScripted) {
    const Bytes mine(256, 0x42);
    // The arguments after the device are the port, how many writes fail and the status they fail
    // with. Two writes are refused here and the third goes through.
    orvsim::SimFailEdidWrites(Root(), 1, 2, 0xC2);
    EXPECT_EQ(Write(kInputCode, 1, 0, mine), Err_Write_Failed);
    EXPECT_EQ(Write(kInputCode, 1, 0, mine), Err_Write_Failed);
    EXPECT_EQ(Write(kInputCode, 1, 0, mine), Err_None);
    orvsim::SimFailEdidWrites(Root(), 1, 1, 0xFF);
    EXPECT_EQ(Write(kInputCode, 1, 128, mine), Err_Failed);
    // Status 0 reaches the caller as a missing sync byte, unlike 0xC2 and 0xFF, which come back as
    // errors of their own.
    orvsim::SimFailEdidWrites(Root(), 1, 1, 0);
    EXPECT_EQ(Write(kInputCode, 1, 128, mine), Err_No_Sync_Byte);
    EXPECT_EQ(Write(kInputCode, 1, 128, mine), Err_None);
    // The two halves come from the two writes that succeeded, at offset 0 and at offset 128.
    EXPECT_EQ(orvsim::SimInputEdid(Root(), 0, 1), mine);
}

TEST_F(SimEdidTest, DeviceCopiesIntoTheBankAndReportsFailedPorts) {
    orvsim::SimConnectDisplay(Root(), 0, orvsim::SimDisplay::Hd1080);
    orvsim::SimConnectDisplay(Root(), 1, orvsim::SimDisplay::Uhd2160);
    orvsim::SimDisconnectDisplay(Root(), 3);
    // A copy, kept for the comparisons below. The name counts from 1 and the simulator's index
    // from 0, so monitor 2 is index 1.
    const Bytes monitor2 = orvsim::SimMonitorEdid(Root(), 1);

    // Method 1 copies one monitor, index 1, into bank 3 of the ports in the mask. 0x0005 has bits
    // 0 and 2 set, so port 1 keeps the factory EDID, and so does bank 0.
    ASSERT_EQ(TcCopyAllEDID(nullptr, 1, 3, 0x0005, 1), Err_None);
    EXPECT_EQ(orvsim::SimInputEdid(Root(), 3, 0), monitor2);
    EXPECT_EQ(orvsim::SimInputEdid(Root(), 3, 2), monitor2);
    EXPECT_EQ(orvsim::SimInputEdid(Root(), 3, 1), orvsim::SimFactoryEdid());
    EXPECT_EQ(orvsim::SimInputEdid(Root(), 0, 0), orvsim::SimFactoryEdid());

    // One on one: the port without a display fails.
    ASSERT_EQ(TcCopyAllEDID(nullptr, 2, 3, 0x000F, 0), Err_None);
    uint8_t status[8] = {};
    ASSERT_EQ(TcGetErrorStatus(nullptr, status), Err_None);
    EXPECT_EQ(Bytes(status, status + 8), (Bytes{0x08, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(orvsim::SimInputEdid(Root(), 3, 1), monitor2);

    // Video from monitor 2, audio from monitor 1.
    ASSERT_EQ(TcCopyAllEDID(nullptr, 0x22, 3, 0x0010, 0), Err_None);
    const Bytes& mixed = orvsim::SimInputEdid(Root(), 3, 4);
    // Bytes 54 to 71 are the first 18-byte detailed timing of the base block, which holds the
    // preferred video mode. The extension block from byte 128 comes from the other monitor.
    EXPECT_EQ(Bytes(mixed.begin() + 54, mixed.begin() + 72),
              Bytes(monitor2.begin() + 54, monitor2.begin() + 72));
    const Bytes& monitor1 = orvsim::SimMonitorEdid(Root(), 0);
    EXPECT_EQ(Bytes(mixed.begin() + 128, mixed.end()),
              Bytes(monitor1.begin() + 128, monitor1.end()));
    // The bytes of an EDID block must add up to 0 modulo 256, so a block put together from two
    // sources needs a new checksum.
    uint8_t sum = 0;
    for (int i = 0; i < 128; ++i)
        sum = static_cast<uint8_t>(sum + mixed[i]);
    EXPECT_EQ(sum, 0);

    // Method 0 puts the factory EDID back over the monitor EDID that port 1 received above.
    ASSERT_EQ(TcCopyAllEDID(nullptr, 0, 3, 0x0002, 0), Err_None);
    EXPECT_EQ(orvsim::SimInputEdid(Root(), 3, 1), orvsim::SimFactoryEdid());
    orvsim::SimRefuseEdidCopy(Root(), 7);
    EXPECT_EQ(TcCopyAllEDID(nullptr, 7, 3, 0x0001, 0), Err_Invalid_Parameter);
    // Method 3 gets the same answer as method 7, though the script above did not name it.
    EXPECT_EQ(TcCopyAllEDID(nullptr, 3, 3, 0x0001, 0), Err_Invalid_Parameter);
}

TEST_F(SimEdidTest, RegistersHoldTheirOwnBytesPerChipAndAddress) {
    orvsim::SimRegister(Root(), 0, 0x2D) = Bytes(31, 0x11);
    const uint8_t select = 0x82;
    // Writes a single byte into a 31-byte register: the first byte changes and the other 30 stay
    // 0x11.
    ASSERT_EQ(TcWriteRegister(nullptr, 0x01, 0, 0x2D, 1, &select), Err_None);
    Bytes packet(31);
    ASSERT_EQ(TcReadRegister(nullptr, 0x01, 0, 0x2D, 31, packet.data()), Err_None);
    Bytes expected(31, 0x11);
    expected[0] = 0x82;
    EXPECT_EQ(packet, expected);
    // The next address is a register of its own, and so is the same address of another chip.
    ASSERT_EQ(TcReadRegister(nullptr, 0x01, 0, 0x2E, 31, packet.data()), Err_None);
    // The buffer still held the earlier packet, so the zeros show that the read really filled it.
    EXPECT_EQ(packet, Bytes(31, 0));
    ASSERT_EQ(TcReadRegister(nullptr, 0x01, 1, 0x2D, 31, packet.data()), Err_None);
    EXPECT_EQ(packet, Bytes(31, 0));
    EXPECT_EQ(TcReadRegister(nullptr, 0x01, 8, 0x2D, 1, packet.data()), Err_Invalid_Parameter);
}

TEST(SimChainLines, DemoChainHasDisplaysAndCapturedInfoFrames) {
    orvsim::SimChain chain;
    std::string error;
    // An assertion rather than an expectation, because the root device is used right after it.
    ASSERT_TRUE(chain.LoadFile(DemoChainPath(), &error)) << error;
    orvsim::SimDevice& root = *chain.Root();
    EXPECT_EQ(root.descriptor[38] & 0x40, 0x40) << "the matrix announces its EDID memory";
    EXPECT_EQ(orvsim::SimMonitorEdid(root, 1),
              orvsim::SimMakeEdid(orvsim::SimDisplay::Uhd2160, "SIM UHD", 2));

    Bytes avi = orvsim::SimRegister(root, 0, 0x2D);
    // The decoder gets a bare pointer and dumps the whole register, so a shorter capture is filled
    // with zeros to its full length.
    avi.resize(kAviRegisterBytes, 0);
    const std::vector<std::string> aviLines = AviInfoFrameTrace(0x2D, avi.data());
    // A closing ruler means that header and checksum were accepted; a refused frame ends in the
    // error line.
    EXPECT_EQ(aviLines.back(), " ============================\r\n");
    EXPECT_NE(std::find(aviLines.begin(), aviLines.end(), " * VIC: 16\r\n"), aviLines.end());

    const Bytes ado = orvsim::SimRegister(root, 0, 0x2B);
    ASSERT_EQ(ado.size(), static_cast<size_t>(kAdoRegisterBytes));
    const std::vector<std::string> adoLines = AdoInfoFrameTrace(0x2B, ado.data());
    // For audio it is the other way round: a frame with a bad checksum ends at the ruler, so a
    // last line with the sample rate proves that it was decoded.
    EXPECT_EQ(adoLines.back(), " * Audio sample rate = 48 kHz\r\n");
}

TEST(SimChainLines, BadStateLinesAreRefused) {
    // Each line has one fault, among them a device that was not declared, a monitor beyond the 4
    // sinks, an unknown display mode, chip 9, a missing value, a value above FF and an address
    // that is not hex.
    const char* const bad[] = {
        "edid 05 monitor 1 1080p", "edid 00 monitor 17 1080p", "edid 00 input 1 1080p",
        "edid 00 monitor 1 720p",  "reg 00 9 2D 00",           "reg 00 1 2D",
        "reg 00 1 2D 1FF",         "reg 00 1 12G 00",          "reg 00.01 1 2D 00",
    };
    for (const char* line : bad) {
        orvsim::SimChain chain;
        std::string error;
        EXPECT_FALSE(
            chain.Parse(std::string("device 00 type=7 sources=4 sinks=4\n") + line + "\n", &error))
            << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
    orvsim::SimChain chain;
    std::string error;
    EXPECT_TRUE(chain.Parse("device 00 type=7 sinks=2\nedid 00 monitor 2 none\nreg 00 8 FF 01 02\n",
                            &error))
        << error;
    // Monitors and chips count from 1 in the chain file and from 0 in the simulator: monitor 2 is
    // index 1 and chip 8 is index 7. A monitor set to none has an empty EDID.
    EXPECT_TRUE(orvsim::SimMonitorEdid(*chain.Root(), 1).empty());
    EXPECT_EQ(orvsim::SimRegister(*chain.Root(), 7, 0xFF), (Bytes{1, 2}));
}

} // namespace
} // namespace orvtest
