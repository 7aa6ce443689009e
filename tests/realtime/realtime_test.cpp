// The link with the protocol's real waits on the system clock.
#include "link/conlink.h"
#include "link/tcframe.h"
#include "platform/clock.h"
#include "platform/linktiming.h"
#include "tests/sim/simengine.h"
#include "tests/support/simpipe.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(RealTiming, SwitchAndCommandTakeTheProtocolsWaits) {
    GetLinkTiming() = LinkTiming{};
    orvsim::SimEngine engine;
    orvtest::SimPipeTransport pipe(engine);
    ConSetTransport(0, &pipe);
    LinkSettings s;
    ASSERT_EQ(ConOpen(s), 1);
    TcInitState();

    uint8_t frame[8];
    TcBuildFrame(0x03, nullptr, nullptr, 0, frame);
    uint8_t data[54];
    uint16_t length = 0;
    uint32_t start = TickMs();
    ASSERT_EQ(TcWriteCommand(frame, kReplyData, 250, data, 54, &length), Err_None);
    uint32_t elapsed = TickMs() - start;
    EXPECT_EQ(length, 54);
    // Terminal to tuning-control (300 ms) plus the 65 ms and 50 ms waits of the command.
    EXPECT_GE(elapsed, 300u + 65u + 50u);
    EXPECT_LT(elapsed, 2000u);

    start = TickMs();
    ASSERT_EQ(TcWriteCommand(frame, kReplyData, 250, data, 54, &length), Err_None);
    elapsed = TickMs() - start;
    EXPECT_GE(elapsed, 65u + 50u);
    EXPECT_LT(elapsed, 1000u);
    ConClose();
    ConSetTransport(0, nullptr);
}
