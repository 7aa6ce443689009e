// The link layer's port-mode and frame cases over a real pseudo-terminal and a real socket.
#include "tests/e2e/reallink.h"

using namespace orv;
using namespace orvtest;
using Bytes = std::vector<uint8_t>;

namespace {
int SendTestReady() {
    uint8_t frame[8];
    TcBuildFrame(0x00, nullptr, nullptr, 0, frame);
    return TcWriteCommand(frame, kReplyStatus, 200, nullptr, 0, nullptr);
}
} // namespace

using PortModeOverWire = RealLink;

TEST_P(PortModeOverWire, TerminalToTuningControlAndBack) {
    engine.SetTuningMode(false);
    EXPECT_EQ(TcSetPortMode(1, 0), Err_None);
    EXPECT_TRUE(engine.InTuningMode());
    EXPECT_EQ(ServerText(), ">>>>\r@TC@\r>>>>");
    ClearServer();
    EXPECT_EQ(TcSetPortMode(0, 1), Err_None);
    EXPECT_FALSE(engine.InTuningMode());
    // The lone carriage return after the echoed probe is still on its way.
    EXPECT_TRUE(WaitFor([&] { return ServerText() == ">>>>>#TM>>>>\r"; })) << ServerText();
}

TEST_P(PortModeOverWire, ProbeOfASilentPortFails) {
    orvsim::SimFaults silent;
    silent.silent = true;
    engine.SetFaults(silent);
    EXPECT_EQ(TcProbePortMode(), 255);
    EXPECT_EQ(SendTestReady(), Err_Failed);
    EXPECT_TRUE(engine.Log().empty());
}

TEST_P(PortModeOverWire, DeviceNeedingTheSwitchTwiceGives149) {
    orvsim::SimFaults faults;
    faults.switchesIgnored = 1;
    engine.SetFaults(faults);
    engine.SetTuningMode(false);
    EXPECT_EQ(TcSetPortMode(1, 0), Err_Not_Completed);
    EXPECT_TRUE(engine.InTuningMode());
}

TEST_P(PortModeOverWire, AddressedFrameReachesTheDeviceOnItsPort) {
    engine.Chain().Add({0x00, 0x03}).descriptor[9] = 8;
    StartInTuningMode();
    const uint8_t rxPacket[] = {0x02, 0x00, 0x00, 0x03};
    uint8_t frame[32];
    TcBuildFrame(0x00, rxPacket, nullptr, 0, frame);
    EXPECT_EQ(TcWriteCommand(frame, kReplyStatus, 200, nullptr, 0, nullptr), Err_None);
    auto log = engine.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].routed);
}

INSTANTIATE_TEST_SUITE_P(Wires, PortModeOverWire, ::testing::Values(Wire::Pty, Wire::Tcp),
                         [](const auto& info) { return WireName(info.param); });

struct WireReplyCase {
    const char* name;
    orvsim::SimFaults faults;
    uint16_t bufferLength;
    int expected;
    uint16_t expectedLength;
};

orvsim::SimFaults With(void (*set)(orvsim::SimFaults&)) {
    orvsim::SimFaults f;
    set(f);
    return f;
}

const WireReplyCase kReplyCases[] = {
    {"clean", {}, 54, Err_None, 54},
    {"fourStrayBytes", With([](orvsim::SimFaults& f) { f.strayBytes = 4; }), 54, Err_None, 54},
    {"fiveStrayBytes", With([](orvsim::SimFaults& f) { f.strayBytes = 5; }), 54, Err_No_Sync_Byte,
     0},
    {"badSum", With([](orvsim::SimFaults& f) { f.badSum = true; }), 54, Err_Incorrect_Checksum, 0},
    {"typeThree", With([](orvsim::SimFaults& f) { f.wrongType = true; }), 54, Err_Invalid_Response,
     0},
    {"length300", With([](orvsim::SimFaults& f) { f.lengthOverride = 300; }), 54,
     Err_Invalid_Response, 0},
    {"bufferShorterThanData", {}, 16, Err_None, 54},
    {"inChunks", With([](orvsim::SimFaults& f) {
         f.chunkSize = 7;
         f.chunkGapMs = 10;
     }),
     54, Err_None, 54},
    {"lateReply", With([](orvsim::SimFaults& f) { f.replyDelayMs = 60; }), 54, Err_None, 54},
    {"silent", With([](orvsim::SimFaults& f) { f.silent = true; }), 54, Err_No_Sync_Byte, 0},
};

class ReplyOverWire : public RealLinkBase,
                      public ::testing::TestWithParam<std::tuple<Wire, WireReplyCase>> {
protected:
    void SetUp() override { StartLink(std::get<0>(GetParam())); }
    void TearDown() override { StopLink(); }
};

TEST_P(ReplyOverWire, DescriptorRead) {
    const WireReplyCase& c = std::get<1>(GetParam());
    StartInTuningMode();
    engine.SetFaults(c.faults);
    uint8_t frame[8];
    TcBuildFrame(0x03, nullptr, nullptr, 0, frame);
    uint8_t data[256] = {};
    uint16_t length = 0xFFFF;
    EXPECT_EQ(TcWriteCommand(frame, kReplyData, 250, data, c.bufferLength, &length), c.expected);
    EXPECT_EQ(length, c.expectedLength);
    if (c.expected == Err_None) {
        EXPECT_EQ(data[9], engine.Chain().Root()->descriptor[9]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplyOverWire,
                         ::testing::Combine(::testing::Values(Wire::Pty, Wire::Tcp),
                                            ::testing::ValuesIn(kReplyCases)),
                         [](const auto& info) {
                             return std::string(WireName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });
