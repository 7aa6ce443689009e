#pragma once
// The frame layer, the reply reader table and the port-mode dialogue against the simulator,
// shared by the in-memory link and the real wires: include this in exactly one file of a test
// program and instantiate with FOUNDATION_OVER(name, wires...).
#include "link/tcframe.h"
#include "tests/support/linkrig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace orvtest::foundation {

using namespace orv;
using Bytes = std::vector<uint8_t>;

inline Bytes Frame(uint8_t command, const uint8_t* packet = nullptr, const Bytes& params = {}) {
    uint8_t frame[256];
    int n = TcBuildFrame(command, packet, params.data(), static_cast<int>(params.size()), frame);
    return Bytes(frame, frame + n);
}

inline int SendTestReady() {
    Bytes frame = Frame(0x00);
    return TcWriteCommand(frame.data(), kReplyStatus, 200, nullptr, 0, nullptr);
}

// ---- The frame layer ----

using FrameOnWire = WireLink;

TEST_P(FrameOnWire, SendsTheExampleBytesAndReadsTheSuccessStatus) {
    StartInTuningMode();
    EXPECT_EQ(SendTestReady(), Err_None);
    EXPECT_EQ(Written(), (Bytes{0x3E, 0x80, 0x05, 0x00, 0x85, 0x00}));
}

TEST_P(FrameOnWire, AddressedFrameReachesTheDeviceOnItsPort) {
    engine.LockedChain()->Add({0x00, 0x03}).descriptor[9] = 8;
    StartInTuningMode();
    // The root packet has one layer; the device on port 3 is one layer below it.
    const uint8_t rxPacket[] = {0x02, 0x00, 0x00, 0x03};
    Bytes frame = Frame(0x00, rxPacket);
    EXPECT_EQ(TcWriteCommand(frame.data(), kReplyStatus, 200, nullptr, 0, nullptr), Err_None);
    // Nobody sits behind layer-1 byte 0x03: the frame is dropped and nothing answers.
    const uint8_t port3[] = {0x01, 0x00, 0x03};
    frame = Frame(0x00, port3);
    EXPECT_EQ(TcWriteCommand(frame.data(), kReplyStatus, 200, nullptr, 0, nullptr),
              Err_No_Sync_Byte);
    auto log = engine.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].routed);
    EXPECT_FALSE(log[1].routed);
}

TEST_P(FrameOnWire, ShortBufferGetsOnlyWhatFits) {
    StartInTuningMode();
    Bytes frame = Frame(0x03);
    uint8_t data[32];
    std::fill(std::begin(data), std::end(data), 0xEE);
    uint16_t length = 0;
    ASSERT_EQ(TcWriteCommand(frame.data(), kReplyData, 250, data, 16, &length), Err_None);
    EXPECT_EQ(length, 54);
    EXPECT_EQ(data[16], 0xEE); // nothing written past the buffer length
    EXPECT_EQ(data[9], engine.LockedChain()->Root()->descriptor[9]);
    // The rest of the reply does not linger in front of the next one.
    EXPECT_EQ(SendTestReady(), Err_None);
}

TEST_P(FrameOnWire, StatusReaderIgnoresTheSumButTheDataReaderDoesNot) {
    StartInTuningMode();
    orvsim::SimFaults faults;
    faults.badSum = true;
    engine.SetFaults(faults);
    Bytes ready = Frame(0x00);
    EXPECT_EQ(TcWriteCommand(ready.data(), kReplyStatus, 200, nullptr, 0, nullptr), Err_None);
    uint8_t data[16];
    uint16_t length = 0;
    EXPECT_EQ(TcWriteCommand(ready.data(), kReplyData, 200, data, 16, &length),
              Err_Incorrect_Checksum);
}

TEST_P(FrameOnWire, InvalidFramesAreRefusedWithoutSending) {
    StartInTuningMode();
    // Eight layers in the address part.
    Bytes deep = {0xA0, 0x10, 0x00, 8, 0, 0, 1, 2, 3, 4, 5, 6, 7, 0xE4, 0x00, 0x00};
    EXPECT_EQ(TcWriteCommand(deep.data(), kReplyStatus, 200, nullptr, 0, nullptr),
              Err_Invalid_Parameter);
    // A length field past 255.
    Bytes longFrame(300, 0);
    longFrame[0] = 0x85;
    longFrame[1] = 0x2C;
    longFrame[2] = 0x01;
    EXPECT_EQ(TcWriteCommand(longFrame.data(), kReplyStatus, 200, nullptr, 0, nullptr),
              Err_Invalid_Parameter);
    // The next good frame is the first thing on the wire.
    EXPECT_EQ(SendTestReady(), Err_None);
    EXPECT_EQ(Written(), (Bytes{0x3E, 0x80, 0x05, 0x00, 0x85, 0x00}));
    EXPECT_EQ(engine.Log().size(), 1u);
}

// ---- The reply reader ----

struct ReplyCase {
    const char* name;
    orvsim::SimFaults faults;
    bool basic;
    uint16_t bufferLength;
    int expected;
    uint16_t expectedLength;
};
inline void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.name;
}

inline orvsim::SimFaults With(void (*set)(orvsim::SimFaults&)) {
    orvsim::SimFaults f;
    set(f);
    return f;
}

inline const ReplyCase kReplyCases[] = {
    {"clean", {}, false, 54, Err_None, 54},
    {"fourStrayBytes", With([](orvsim::SimFaults& f) { f.strayBytes = 4; }), false, 54, Err_None,
     54},
    {"fiveStrayBytes", With([](orvsim::SimFaults& f) { f.strayBytes = 5; }), false, 54,
     Err_No_Sync_Byte, 0},
    {"badSum", With([](orvsim::SimFaults& f) { f.badSum = true; }), false, 54,
     Err_Incorrect_Checksum, 0},
    {"typeThree", With([](orvsim::SimFaults& f) { f.wrongType = true; }), false, 54,
     Err_Invalid_Response, 0},
    {"lengthFour", With([](orvsim::SimFaults& f) { f.lengthOverride = 4; }), false, 54,
     Err_Invalid_Response, 0},
    {"length300", With([](orvsim::SimFaults& f) { f.lengthOverride = 300; }), false, 54,
     Err_Invalid_Response, 0},
    {"successStatusInsteadOfData", With([](orvsim::SimFaults& f) { f.statusForData = true; }),
     false, 54, Err_Invalid_Response, 0},
    {"basicModePassesThrough", {}, true, 54, Err_Basic_Mode, 0},
    {"bufferShorterThanData", {}, false, 16, Err_None, 54},
    {"bufferTooLong", {}, false, 300, Err_Invalid_Parameter, 0},
    {"silent", With([](orvsim::SimFaults& f) { f.silent = true; }), false, 54, Err_No_Sync_Byte, 0},
    {"inChunks", With([](orvsim::SimFaults& f) {
         f.chunkSize = 7;
         f.chunkGapMs = 10;
     }),
     false, 54, Err_None, 54},
    {"lateReply", With([](orvsim::SimFaults& f) { f.replyDelayMs = 60; }), false, 54, Err_None, 54},
};

class ReplyReader : public LinkRig, public ::testing::TestWithParam<std::tuple<Wire, ReplyCase>> {
protected:
    void SetUp() override { StartLink(std::get<0>(GetParam())); }
    void TearDown() override { StopLink(); }
};

TEST_P(ReplyReader, DescriptorRead) {
    const ReplyCase& c = std::get<1>(GetParam());
    StartInTuningMode();
    engine.LockedChain()->Root()->basicMode = c.basic;
    engine.SetFaults(c.faults);
    Bytes frame = Frame(0x03);
    uint8_t data[256] = {};
    uint16_t length = 0xFFFF;
    EXPECT_EQ(TcWriteCommand(frame.data(), kReplyData, 250, data, c.bufferLength, &length),
              c.expected);
    EXPECT_EQ(length, c.expectedLength);
    if (c.expected == Err_None) {
        EXPECT_EQ(data[9], engine.LockedChain()->Root()->descriptor[9]);
    }
}

inline std::string ReplyCaseName(const ::testing::TestParamInfo<std::tuple<Wire, ReplyCase>>& i) {
    return std::string(WireName(std::get<0>(i.param))) + "_" + std::get<1>(i.param).name;
}

// ---- The port-mode dialogue ----

using PortModeOnWire = WireLink;

TEST_P(PortModeOnWire, ProbeTellsTheModes) {
    engine.SetTuningMode(true);
    EXPECT_EQ(TcProbePortMode(), 1);
    EXPECT_TRUE(WaitForWrittenText(">>>>")) << WrittenText();
    ClearWritten();

    orvsim::SimFaults silent;
    silent.silent = true;
    engine.SetFaults(silent);
    EXPECT_EQ(TcProbePortMode(), 255);
    if (pipe) {
        EXPECT_EQ(pipe->ReadTimeOut(), 100); // the usual time-out is back after the probe
    }
    EXPECT_TRUE(WaitForWrittenText(">>>>")) << WrittenText();
    // The silent device has taken the probe before it speaks again.
    EXPECT_TRUE(WaitFor([&] { return engine.ProbeCount() == 2; }));
    ClearWritten();

    engine.SetFaults({});
    engine.SetTuningMode(false);
    EXPECT_EQ(TcProbePortMode(), 0);
    // The echoed probe is finished with a lone carriage return.
    EXPECT_TRUE(WaitForWrittenText(">>>>\r")) << WrittenText();
}

TEST_P(PortModeOnWire, TerminalToTuningControlWaitsForTheDevice) {
    engine.SetTuningMode(false);
    uint32_t start = TickMs();
    EXPECT_EQ(TcSetPortMode(1, 0), Err_None);
    EXPECT_GE(TickMs() - start, GetLinkTiming().toTuningWaitMs);
    EXPECT_TRUE(engine.InTuningMode());
    EXPECT_TRUE(WaitForWrittenText(">>>>\r@TC@\r>>>>")) << WrittenText();
}

TEST_P(PortModeOnWire, BackToTerminalWaitsForTheDevice) {
    engine.SetTuningMode(true);
    uint32_t start = TickMs();
    EXPECT_EQ(TcSetPortMode(0, 1), Err_None);
    EXPECT_GE(TickMs() - start, GetLinkTiming().toTerminalWaitMs);
    EXPECT_FALSE(engine.InTuningMode());
    // The lone carriage return after the echoed probe may still be on its way.
    EXPECT_TRUE(WaitForWrittenText(">>>>>#TM>>>>\r")) << WrittenText();
}

TEST_P(PortModeOnWire, DeviceNeedingTheSwitchTwiceGives149) {
    orvsim::SimFaults faults;
    faults.switchesIgnored = 1;
    engine.SetFaults(faults);
    engine.SetTuningMode(false);
    EXPECT_EQ(TcSetPortMode(1, 0), Err_Not_Completed);
    // The second switch did take effect (a real wire may still carry it); no third probe looks
    // at it.
    EXPECT_TRUE(WaitFor([&] { return engine.InTuningMode(); }));
}

TEST_P(PortModeOnWire, FailedCheckSendsNoFrame) {
    orvsim::SimFaults silent;
    silent.silent = true;
    engine.SetFaults(silent);
    EXPECT_EQ(SendTestReady(), Err_Failed);
    EXPECT_TRUE(engine.Log().empty());
}

} // namespace orvtest::foundation

// The frame layer, the reply reader and the port-mode dialogue over each of the given wires.
#define FOUNDATION_OVER(name, ...)                                                                 \
    namespace orvtest::foundation {                                                                \
    INSTANTIATE_TEST_SUITE_P(name, FrameOnWire, ::testing::Values(__VA_ARGS__),                    \
                             [](const auto& info) { return WireName(info.param); });               \
    INSTANTIATE_TEST_SUITE_P(name, PortModeOnWire, ::testing::Values(__VA_ARGS__),                 \
                             [](const auto& info) { return WireName(info.param); });               \
    INSTANTIATE_TEST_SUITE_P(name, ReplyReader,                                                    \
                             ::testing::Combine(::testing::Values(__VA_ARGS__),                    \
                                                ::testing::ValuesIn(kReplyCases)),                 \
                             ReplyCaseName);                                                       \
    }
