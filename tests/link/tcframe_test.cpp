#include "link/tcframe.h"
#include "tests/support/linkfixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orv;
using namespace orvtest;
using Bytes = std::vector<uint8_t>;

namespace {
Bytes Frame(uint8_t command, const uint8_t* packet, const Bytes& params = {}) {
    uint8_t frame[256];
    int n = TcBuildFrame(command, packet, params.data(), static_cast<int>(params.size()), frame);
    return Bytes(frame, frame + n);
}
} // namespace

TEST(FrameBuild, WireExamples) {
    EXPECT_EQ(Frame(0x00, nullptr), (Bytes{0x80, 0x05, 0x00, 0x85, 0x00}));
    const uint8_t port3[] = {0x01, 0x00, 0x03};
    EXPECT_EQ(Frame(0x00, port3), (Bytes{0xA0, 0x09, 0x00, 0x01, 0x00, 0x03, 0xFC, 0xA9, 0x01}));
}

TEST(FrameBuild, RefusesTooDeepOrTooLong) {
    const uint8_t eightLayers[] = {8, 0, 0, 1, 2, 3, 4, 5, 6, 7};
    uint8_t frame[256];
    EXPECT_EQ(TcBuildFrame(0x00, eightLayers, nullptr, 0, frame), 0);
    Bytes params(251, 0);
    EXPECT_EQ(TcBuildFrame(0x05, nullptr, params.data(), 251, frame), 0);
    EXPECT_EQ(TcBuildFrame(0x05, nullptr, params.data(), 250, frame), 255);
    const uint8_t oneLayer[] = {1, 0, 0x10};
    EXPECT_EQ(TcBuildFrame(0x05, oneLayer, params.data(), 247, frame), 0);
    EXPECT_EQ(TcBuildFrame(0x05, oneLayer, params.data(), 246, frame), 255);
}

TEST(FrameChecksum, VerifyAgainstLittleEndianTail) {
    const uint8_t ok[] = {0x01, 0x06, 0x00, 0x80, 0x87, 0x00};
    EXPECT_EQ(TcVerifyChecksum16(ok, 6), 0);
    const uint8_t bad[] = {0x01, 0x06, 0x00, 0x80, 0x88, 0x00};
    EXPECT_EQ(TcVerifyChecksum16(bad, 6), 1);
    EXPECT_EQ(TcChecksum16(ok, 4), 0x87);
}

class FrameLayer : public LinkFixture {};

TEST_F(FrameLayer, SendsTheExampleBytesAndReadsTheSuccessStatus) {
    StartInTuningMode();
    Bytes frame = Frame(0x00, nullptr);
    EXPECT_EQ(TcWriteCommand(frame.data(), kReplyStatus, 200, nullptr, 0, nullptr), Err_None);
    EXPECT_EQ(pipe.Written(), (Bytes{0x3E, 0x80, 0x05, 0x00, 0x85, 0x00}));
}

TEST_F(FrameLayer, StatusReplyOnTheWire) {
    engine.SetTuningMode(true);
    const uint8_t wire[] = {0x3E, 0x80, 0x05, 0x00, 0x85, 0x00};
    auto chunks = engine.Feed(wire, sizeof wire);
    Bytes reply;
    for (auto& c : chunks)
        reply.insert(reply.end(), c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(reply, (Bytes{0x3E, 0x01, 0x06, 0x00, 0x80, 0x87, 0x00}));
}

TEST_F(FrameLayer, AddressedFrameReachesTheDeviceOnItsPort) {
    orvsim::SimDevice& rx = engine.Chain().Add({0x00, 0x03});
    rx.descriptor[9] = 8;
    StartInTuningMode();
    const uint8_t port3[] = {0x01, 0x00, 0x03};
    // The root packet has one layer; the device on port 3 is one layer below it.
    const uint8_t rxPacket[] = {0x02, 0x00, 0x00, 0x03};
    Bytes frame = Frame(0x00, rxPacket);
    EXPECT_EQ(TcWriteCommand(frame.data(), kReplyStatus, 200, nullptr, 0, nullptr), Err_None);
    // Nobody sits behind layer-1 byte 0x03: the frame is dropped and nothing answers.
    frame = Frame(0x00, port3);
    EXPECT_EQ(TcWriteCommand(frame.data(), kReplyStatus, 200, nullptr, 0, nullptr),
              Err_No_Sync_Byte);
    auto log = engine.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].routed);
    EXPECT_FALSE(log[1].routed);
}

struct ReplyCase {
    const char* name;
    orvsim::SimFaults faults;
    bool basic;
    uint16_t bufferLength;
    int expected;
    uint16_t expectedLength;
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class ReplyReader : public LinkFixture, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyReader, DescriptorRead) {
    const ReplyCase& c = GetParam();
    StartInTuningMode();
    engine.Chain().Root()->basicMode = c.basic;
    engine.SetFaults(c.faults);
    Bytes frame = Frame(0x03, nullptr);
    uint8_t data[256] = {};
    uint16_t length = 0xFFFF;
    int r = TcWriteCommand(frame.data(), kReplyData, 250, data, c.bufferLength, &length);
    EXPECT_EQ(r, c.expected);
    EXPECT_EQ(length, c.expectedLength);
}

orvsim::SimFaults Stray(int n) {
    orvsim::SimFaults f;
    f.strayBytes = n;
    return f;
}
orvsim::SimFaults With(void (*set)(orvsim::SimFaults&)) {
    orvsim::SimFaults f;
    set(f);
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyReader,
    ::testing::Values(
        ReplyCase{"clean", {}, false, 54, Err_None, 54},
        ReplyCase{"fourStrayBytes", Stray(4), false, 54, Err_None, 54},
        ReplyCase{"fiveStrayBytes", Stray(5), false, 54, Err_No_Sync_Byte, 0},
        ReplyCase{"badSum", With([](orvsim::SimFaults& f) { f.badSum = true; }), false, 54,
                  Err_Incorrect_Checksum, 0},
        ReplyCase{"typeThree", With([](orvsim::SimFaults& f) { f.wrongType = true; }), false, 54,
                  Err_Invalid_Response, 0},
        ReplyCase{"lengthFour", With([](orvsim::SimFaults& f) { f.lengthOverride = 4; }), false,
                  54, Err_Invalid_Response, 0},
        ReplyCase{"length300", With([](orvsim::SimFaults& f) { f.lengthOverride = 300; }), false,
                  54, Err_Invalid_Response, 0},
        ReplyCase{"successStatusInsteadOfData",
                  With([](orvsim::SimFaults& f) { f.statusForData = true; }), false, 54,
                  Err_Invalid_Response, 0},
        ReplyCase{"basicModePassesThrough", {}, true, 54, Err_Basic_Mode, 0},
        ReplyCase{"bufferShorterThanData", {}, false, 16, Err_None, 54},
        ReplyCase{"bufferTooLong", {}, false, 300, Err_Invalid_Parameter, 0},
        ReplyCase{"silent", With([](orvsim::SimFaults& f) { f.silent = true; }), false, 54,
                  Err_No_Sync_Byte, 0},
        ReplyCase{"inChunks",
                  With([](orvsim::SimFaults& f) {
                      f.chunkSize = 7;
                      f.chunkGapMs = 20;
                  }),
                  false, 54, Err_None, 54}),
    [](const auto& info) { return info.param.name; });

TEST_F(FrameLayer, ShortBufferGetsOnlyWhatFits) {
    StartInTuningMode();
    Bytes frame = Frame(0x03, nullptr);
    uint8_t data[32];
    std::fill(std::begin(data), std::end(data), 0xEE);
    uint16_t length = 0;
    ASSERT_EQ(TcWriteCommand(frame.data(), kReplyData, 250, data, 16, &length), Err_None);
    EXPECT_EQ(length, 54);
    EXPECT_EQ(data[16], 0xEE); // nothing written past the buffer length
    EXPECT_EQ(data[9], engine.Chain().Root()->descriptor[9]);
}

TEST_F(FrameLayer, StatusReaderIgnoresTheSumButTheDataReaderDoesNot) {
    StartInTuningMode();
    orvsim::SimFaults faults;
    faults.badSum = true;
    engine.SetFaults(faults);
    Bytes ready = Frame(0x00, nullptr);
    EXPECT_EQ(TcWriteCommand(ready.data(), kReplyStatus, 200, nullptr, 0, nullptr), Err_None);
    uint8_t data[16];
    uint16_t length = 0;
    EXPECT_EQ(TcWriteCommand(ready.data(), kReplyData, 200, data, 16, &length),
              Err_Incorrect_Checksum);
}

TEST_F(FrameLayer, ReadTimeOutGrowsWithTheLayers) {
    StartInTuningMode();
    const uint8_t seven[] = {7, 0, 0x00, 1, 2, 3, 4, 5, 6};
    Bytes frame = Frame(0x00, seven);
    TcWriteCommand(frame.data(), kReplyNone, 250, nullptr, 0, nullptr);
    EXPECT_EQ(pipe.ReadTimeOut(), 670);
    const uint8_t one[] = {1, 0, 0x10};
    frame = Frame(0x00, one);
    TcWriteCommand(frame.data(), kReplyNone, 65500, nullptr, 0, nullptr);
    EXPECT_EQ(pipe.ReadTimeOut(), 24);
}

TEST_F(FrameLayer, InvalidFramesAreRefusedWithoutSending) {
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
    EXPECT_TRUE(pipe.Written().empty());
}

TEST_F(FrameLayer, WriteFailureIs194) {
    StartInTuningMode();
    pipe.SetWriteFails(true);
    Bytes frame = Frame(0x00, nullptr);
    EXPECT_EQ(TcWriteCommand(frame.data(), kReplyStatus, 200, nullptr, 0, nullptr),
              Err_Write_Failed);
}

TEST_F(FrameLayer, RestartExpectsNoReply) {
    StartInTuningMode();
    orvsim::SimFaults faults;
    faults.silent = true;
    engine.SetFaults(faults);
    const uint8_t mode[] = {0xA0};
    uint8_t frame[16];
    int n = TcBuildFrame(0x01, nullptr, mode, 1, frame);
    ASSERT_GT(n, 0);
    uint32_t before = clock.TickMs();
    EXPECT_EQ(TcWriteCommand(frame, kReplyNone, 100, nullptr, 0, nullptr), Err_None);
    EXPECT_EQ(clock.TickMs() - before, 65u); // only the wait after the frame
}
