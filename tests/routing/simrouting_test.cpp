// The simulator's routing side: the service settings land in the AV block of each format, id 13
// routes a bus in the 2-Bus method, and a chain file can set trailer bytes.
#include "tests/sim/simcommands.h"
#include "tests/sim/simrouting.h"

#include <gtest/gtest.h>

namespace orvsim {
namespace {

SimChain Chain(const std::string& text) {
    SimChain chain;
    std::string error;
    EXPECT_TRUE(chain.Parse(text, &error)) << error;
    return chain;
}

TEST(SimRouting, ServiceSettingsChangeTheBlockOfEachFormat) {
    SimChain chain = Chain("device 00 type=6 code=VM0804 sources=8 sinks=4\n"
                           "device 00.00 type=7 code=MX0808 sources=8 sinks=8\n"
                           "device 00.01 type=11 code=QZA34-16 sources=4 sinks=16\n");
    for (const SimPath& path : {SimPath{0x00}, SimPath{0x00, 0x00}, SimPath{0x00, 0x01}}) {
        SimDevice& d = *chain.Find(path);
        SimApplyServiceSetting(d, 2, 12, 0x01000100); // mask A of output 3 := input 9 (format 0)
        SimApplyServiceSetting(d, 2, 13, 0x00040004);
        SimApplyServiceSetting(d, 2, 8, 17);
        SimApplyServiceSetting(d, 2, 9, 200);
        SimApplyServiceSetting(d, 2, 10, 2);
        SimApplyServiceSetting(d, 2, 20, 1);
        SimApplyServiceSetting(d, 2, 18, 1);
        SimApplyServiceSetting(d, 2, 22, 1);
        SimApplyServiceSetting(d, 1, 6, 6);
        const SimOutput o = SimReadOutput(d, 3);
        const bool f0 = SimAvFormat(d) == 0;
        EXPECT_EQ(o.maskA, f0 ? 0x0100 : 0x00) << PathText(path);
        EXPECT_EQ(o.maskB, 0x04) << PathText(path);
        EXPECT_EQ(o.volume, 17);
        EXPECT_EQ(o.scanTime, 200);
        EXPECT_EQ(o.pe, f0 ? 0 : 2);
        EXPECT_EQ(o.flags, 0x23);
        EXPECT_EQ(SimReadEq(d, 2), f0 ? 0 : 6);
        // Ports beyond what the format holds change nothing.
        const std::vector<uint8_t> before = d.blobs["av"];
        SimApplyServiceSetting(d, 16, 13, 0x00010001);
        SimApplyServiceSetting(d, 8, 6, 5);
        EXPECT_EQ(d.blobs["av"], before);
    }
}

TEST(SimRouting, Id13RoutesABusOfASwitcherIn2Bus) {
    SimChain chain = Chain("device 00 type=11 code=QZD34-08 sources=4 sinks=8 trailer41=0x0F\n");
    SimDevice& d = *chain.Root();
    EXPECT_EQ(SimTrailer(d)[41], 0x0F);
    EXPECT_EQ(SimTrailer(d)[33], 16);    // the counts keep theirs
    SimApplyServiceSetting(d, 1, 13, 1); // input 2 to bus B (outputs 6-8)
    SimApplyServiceSetting(d, 3, 13, 0); // input 4 to bus A (outputs 1-5)
    for (int m = 1; m <= 8; ++m) {
        EXPECT_EQ(SimReadOutput(d, m).maskA, m > 5 ? 0x02 : 0x08) << m;
        EXPECT_EQ(SimReadOutput(d, m).maskB, m > 5 ? 0x02 : 0x08) << m;
    }
    // The auto-scan clear keeps its plain meaning.
    SimApplyServiceSetting(d, 0, 13, 0x0000FFFF);
    EXPECT_EQ(SimReadOutput(d, 1).maskB, 0);
    // Not in 2-Bus: a plain mask.
    SimSetRoutingMethod(d, 0, 0);
    SimApplyServiceSetting(d, 1, 13, 1);
    EXPECT_EQ(SimReadOutput(d, 2).maskB, 0);
    std::string error;
    SimChain bad;
    EXPECT_FALSE(bad.Parse("device 00 type=11 trailer44=1\n", &error));
}

} // namespace
} // namespace orvsim
