/*
 * Checks the bytes of command frames, then how they are sent. The first tests need no link: they
 * build frames or sum fixed arrays and compare with literal values. The FrameLayer tests add the
 * simulator: one feeds it raw bytes, the others send through TcWriteCommand and look at the
 * time-out, the return code or the manual clock. Those that send call StartInTuningMode first.
 */
#include "link/tcframe.h"
#include "tests/support/linkfixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orv;
using namespace orvtest;
using Bytes = std::vector<uint8_t>;

namespace {
Bytes Frame(uint8_t command, const uint8_t* packet, const Bytes& params = {}) {
    // Holds the longest frame, 255 bytes. A refused build returns 0 and so gives an empty vector.
    uint8_t frame[256];
    int n = TcBuildFrame(command, packet, params.data(), static_cast<int>(params.size()), frame);
    return Bytes(frame, frame + n);
}
} // namespace

TEST(FrameBuild, WireExamples) {
    EXPECT_EQ(Frame(0x00, nullptr), (Bytes{0x80, 0x05, 0x00, 0x85, 0x00}));
    const uint8_t port3[] = {0x01, 0x00, 0x03};
    // The length, 9, counts the whole frame. FC brings the packet's bytes to 0x100, zero in eight
    // bits; the 16-bit sum of all bytes before the tail is 0x1A9, sent low byte first.
    EXPECT_EQ(Frame(0x00, port3), (Bytes{0xA0, 0x09, 0x00, 0x01, 0x00, 0x03, 0xFC, 0xA9, 0x01}));
}

TEST(FrameBuild, RefusesTooDeepOrTooLong) {
    const uint8_t eightLayers[] = {8, 0, 0, 1, 2, 3, 4, 5, 6, 7};
    uint8_t frame[256];
    EXPECT_EQ(TcBuildFrame(0x00, eightLayers, nullptr, 0, frame), 0);
    Bytes params(251, 0);
    EXPECT_EQ(TcBuildFrame(0x05, nullptr, params.data(), 251, frame), 0);
    // A bare frame adds 5 bytes, so 250 parameters make 255, the limit. One layer adds 4 more,
    // which leaves room for 246.
    EXPECT_EQ(TcBuildFrame(0x05, nullptr, params.data(), 250, frame), 255);
    const uint8_t oneLayer[] = {1, 0, 0x10};
    EXPECT_EQ(TcBuildFrame(0x05, oneLayer, params.data(), 247, frame), 0);
    EXPECT_EQ(TcBuildFrame(0x05, oneLayer, params.data(), 246, frame), 255);
}

TEST(FrameChecksum, VerifyAgainstLittleEndianTail) {
    const uint8_t ok[] = {0x01, 0x06, 0x00, 0x80, 0x87, 0x00};
    // 01 + 06 + 00 + 80 is 0x87, stored low byte first. Zero means a match.
    EXPECT_EQ(TcVerifyChecksum16(ok, 6), 0);
    const uint8_t bad[] = {0x01, 0x06, 0x00, 0x80, 0x88, 0x00};
    EXPECT_EQ(TcVerifyChecksum16(bad, 6), 1);
    EXPECT_EQ(TcChecksum16(ok, 4), 0x87);
}

class FrameLayer : public LinkFixture {};

TEST_F(FrameLayer, StatusReplyOnTheWire) {
    engine.SetTuningMode(true);
    const uint8_t wire[] = {0x3E, 0x80, 0x05, 0x00, 0x85, 0x00};
    auto chunks = engine.Feed(wire, sizeof wire);
    Bytes reply;
    for (auto& c : chunks)
        reply.insert(reply.end(), c.bytes.begin(), c.bytes.end());
    // The leading 0x3E is in neither the length, 6, nor the sum, 0x87.
    EXPECT_EQ(reply, (Bytes{0x3E, 0x01, 0x06, 0x00, 0x80, 0x87, 0x00}));
}

TEST_F(FrameLayer, ReadTimeOutGrowsWithTheLayers) {
    StartInTuningMode();
    const uint8_t seven[] = {7, 0, 0x00, 1, 2, 3, 4, 5, 6};
    Bytes frame = Frame(0x00, seven);
    TcWriteCommand(frame.data(), kReplyNone, 250, nullptr, 0, nullptr);
    // Each layer adds 60: 250 + 7 * 60 = 670. The sum is kept in 16 bits, so 65500 + 60 below
    // becomes 24.
    EXPECT_EQ(pipe->ReadTimeOut(), 670);
    const uint8_t one[] = {1, 0, 0x10};
    frame = Frame(0x00, one);
    TcWriteCommand(frame.data(), kReplyNone, 65500, nullptr, 0, nullptr);
    EXPECT_EQ(pipe->ReadTimeOut(), 24);
}

TEST_F(FrameLayer, WriteFailureIs194) {
    StartInTuningMode();
    pipe->SetWriteFails(true);
    Bytes frame = Frame(0x00, nullptr);
    EXPECT_EQ(TcWriteCommand(frame.data(), kReplyStatus, 200, nullptr, 0, nullptr),
              Err_Write_Failed);
}

TEST_F(FrameLayer, RestartExpectsNoReply) {
    StartInTuningMode();
    orvsim::SimFaults faults;
    // The simulator stays mute, so waiting for a reply would show as extra time on the manual
    // clock.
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
