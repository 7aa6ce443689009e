#pragma once
// A reply that comes after its command gave up is never taken as the next command's answer,
// on every wire: include this in exactly one file of a test program and instantiate with
// LATE_REPLY_OVER(name, wires...).
#include "link/tcframe.h"
#include "link/tuningcontrol.h"
#include "platform/linktiming.h"
#include "tests/support/linkrig.h"

#include <gtest/gtest.h>

namespace orvtest::latereply {

using namespace orv;

// Milliseconds of the link's wait for one read of a command with base time-out t (the serial
// rule: t polls; TCP/IP: 3 t polls).
inline uint32_t ReadBudgetMs(Wire wire, uint16_t t) {
    const LinkTiming& timing = GetLinkTiming();
    return wire == Wire::Tcp ? 3u * t * timing.socketPollMs : t * timing.serialPollMs;
}

using LateReply = WireLink;

TEST_P(LateReply, RestOfABrokenReplyIsNotTheNextCommandsAnswer) {
    StartInTuningMode();
    if (GetParam() != Wire::Pipe) {
        // Long enough reads that a busy machine does not blur the timing, and the bare transport:
        // the rig's purge would otherwise wait for the simulator to finish the reply.
        GetLinkTiming().serialPollMs = 4;
        GetLinkTiming().socketPollMs = 2;
        ConSetTransport(GetParam() == Wire::Tcp ? 1 : 0, nullptr);
    }
    // The descriptor's reply stops after its sync byte and header and goes on only after the
    // console has given up on it; the next command follows at once (no port-mode check).
    const LinkTiming& timing = GetLinkTiming();
    const uint32_t read = ReadBudgetMs(GetParam(), 250);
    orvsim::SimFaults stall;
    stall.stallAfter = 4;
    stall.stallMs = timing.postFrameWaitMs + timing.preReplyWaitMs + read + read / 2;
    engine.SetFaults(stall);
    NodeDescriptor desc;
    EXPECT_EQ(TcGetNodeDescriptor(nullptr, &desc), Err_Failed);
    engine.SetFaults({});
    // The device's clock as it stands: 2024-01-01, Monday, 00:00:00.
    SystemTime time{};
    ASSERT_EQ(TcGetRtcDateTime(nullptr, &time), Err_None);
    EXPECT_EQ(time.year, 2024);
    EXPECT_EQ(time.month, 1);
    EXPECT_EQ(time.day, 1);
    EXPECT_EQ(time.hour, 0);
    // And the exchange after that one is in step too.
    ASSERT_EQ(TcGetNodeDescriptor(nullptr, &desc), Err_None);
    EXPECT_EQ(desc.Prod_Type, engine.Chain().Root()->descriptor[9]);
}

TEST_P(LateReply, ReplyOfTheWrongSizeIsRefusedAndTheLineSettles) {
    StartInTuningMode();
    // The clock answers first with a descriptor-sized block, then (late) with its own 7 bytes.
    auto calls = std::make_shared<std::atomic<int>>(0);
    engine.SetHandler(TC_GET_RTC_DATETIME, [calls](orvsim::SimEngine&, orvsim::SimDevice&,
                                                   const orvsim::SimFrame&) {
        return ++*calls == 1 ? orvsim::SimReply::MakeData(std::vector<uint8_t>(54, 0x18))
                             : orvsim::SimReply::MakeData({24, 7, 31, 3, 23, 59, 0});
    });
    SystemTime time{};
    EXPECT_EQ(TcGetRtcDateTime(nullptr, &time), Err_Invalid_Response);
    EXPECT_EQ(time.year, 0); // untouched
    ASSERT_EQ(TcGetRtcDateTime(nullptr, &time), Err_None);
    EXPECT_EQ(time.year, 2024);
    EXPECT_EQ(time.month, 7);
    EXPECT_EQ(time.day, 31);
}

} // namespace orvtest::latereply

#define LATE_REPLY_OVER(name, ...)                                                                 \
    namespace orvtest::latereply {                                                                 \
    INSTANTIATE_TEST_SUITE_P(name, LateReply, ::testing::Values(__VA_ARGS__),                      \
                             [](const auto& info) { return WireName(info.param); });               \
    }
