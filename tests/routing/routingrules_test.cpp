// The routing pages' rules without widgets: masks, service values, the switcher/splitter's
// method and buses, the routing lines and the auto-scan time as typed.
#include "session/devicesession.h"
#include "session/routing.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// The answer is an input counted from 1, or -2 for none and -1 for several.
TEST(RoutingMasks, ConnectedInputIsOneNoneOrSeveralWithinTheNodesInputs) {
    EXPECT_EQ(GetConnectedInput(0x0000, 8), -2);
    EXPECT_EQ(GetConnectedInput(0x0004, 8), 3);
    EXPECT_EQ(GetConnectedInput(0x0005, 8), -1);
    // Bits 2 and 8 are set; with 8 inputs only bit 2 counts, which is input 3.
    EXPECT_EQ(GetConnectedInput(0x0104, 8), 3); // input 9 is not one of the node's
    EXPECT_EQ(GetConnectedInput(0x8000, 16), 16);
    EXPECT_EQ(GetConnectedInput(0xFFFF, 0), -2);
}

// The first argument is the output's present mask, the second the clicked input. An input already
// in the mask clears the whole mask, even when others are set beside it.
TEST(RoutingMasks, TheSameInputClearsAndAnotherReplaces) {
    EXPECT_EQ(MatrixRouteMask(0x0010, 3), 0x0004); // 5 -> 3
    EXPECT_EQ(MatrixRouteMask(0x0004, 3), 0x0000); // 3 again: cleared
    EXPECT_EQ(MatrixRouteMask(0x0005, 3), 0x0000); // a scanning output carrying 3 too
    EXPECT_EQ(MatrixRouteMask(0x0000, 16), 0x8000);
    // The first mask goes into the upper 16 bits and the second into the lower 16.
    EXPECT_EQ(RouteServiceValue(0x0001, 0x0001), 0x00010001u);
    EXPECT_EQ(RouteServiceValue(0x0000, 0x0004), 0x00000004u);
    EXPECT_EQ(RouteServiceValue(0, 0xFFFF), kRouteClearValue);
}

TEST(SwitcherMethod, MethodAndBusBComeFromTrailerByte41AndTheSplitIsBounded) {
    struct Case {
        uint8_t byte41;
        int outputs;
        RoutingMethod method;
        int busB;
    };
    // The low two bits give the method and bits 2 to 5 the size of bus B, held to the output
    // count. 0x0F is method 3 with 3 outputs; 0x3F asks for 15 and gets 8 of 8; 0xC3 has only bits
    // above these, so 0; 0x23 asks for 8 and gets 4 of 4.
    const Case cases[] = {
        {0x00, 8, RoutingMethod::Switch, 0},   {0x01, 8, RoutingMethod::Auto, 0},
        {0x02, 8, RoutingMethod::Priority, 0}, {0x0F, 8, RoutingMethod::TwoBus, 3},
        {0x3F, 8, RoutingMethod::TwoBus, 8},   {0x3F, 16, RoutingMethod::TwoBus, 15},
        {0xC3, 4, RoutingMethod::TwoBus, 0},   {0x23, 4, RoutingMethod::TwoBus, 4},
    };
    for (const Case& c : cases) {
        CDeviceSession s;
        // Index 9 is where the session keeps trailer byte 41.
        s.m_DeviceCounts[9] = c.byte41;
        EXPECT_EQ(RoutingMethodOf(s), c.method) << int(c.byte41);
        EXPECT_EQ(BusBCount(s, c.outputs), c.busB) << int(c.byte41);
    }
    EXPECT_STREQ(RoutingMethodName(RoutingMethod::TwoBus), "2-Bus");
    EXPECT_STREQ(RoutingMethodName(RoutingMethod::Priority), "Priority");
    // Bus B is the last outputs: 3 of 8 are outputs 6 to 8, so 5 is the last one on bus A.
    EXPECT_FALSE(OnBusB(5, 8, 3));
    EXPECT_TRUE(OnBusB(6, 8, 3));
}

// Pairs are input and output, both counted from 1. Naming an output twice gathers both inputs in
// its masks.
PRESET Routed(std::initializer_list<std::pair<int, int>> pairs) {
    PRESET p;
    for (auto [in, out] : pairs)
        p.OutPort[out - 1].wInMaskA = p.OutPort[out - 1].wInMaskB |=
            static_cast<uint16_t>(1u << (in - 1));
    return p;
}

TEST(RoutingLines, MatrixDrawsTheSelectedPortsLinesRedAndTheRestGreen) {
    const PRESET p = Routed({{3, 1}, {3, 2}, {5, 4}});
    RoutingView v;
    v.inputs = 8;
    v.outputs = 8;
    v.selActive = true;
    // Side 0 picks lines by the chosen input, side 1 by the chosen output.
    v.selSide = 0;
    v.selInput = 3;
    EXPECT_EQ(RoutingLines(p, v),
              (std::vector<RouteLine>{{3, 1, kLineRed}, {3, 2, kLineRed}, {5, 4, kLineGreen}}));
    v.selSide = 1;
    v.selOutput = 4;
    EXPECT_EQ(RoutingLines(p, v),
              (std::vector<RouteLine>{{3, 1, kLineGreen}, {3, 2, kLineGreen}, {5, 4, kLineRed}}));
    v.selActive = false;
    for (const RouteLine& l : RoutingLines(p, v))
        EXPECT_EQ(l.color, kLineGreen);
    // Mask A does not draw; ports beyond the shown ones do not either.
    PRESET a;
    // Output 1 has an input in mask A alone, and output 10 lies past the 8 shown.
    a.OutPort[0].wInMaskA = 1;
    a.OutPort[9].wInMaskB = 1;
    EXPECT_TRUE(RoutingLines(a, v).empty());
}

TEST(RoutingLines, SwitcherDrawsEveryPairRedAndBusBBlueIn2Bus) {
    const PRESET p = Routed({{1, 1}, {1, 5}, {2, 6}, {2, 8}});
    RoutingView v;
    v.inputs = 4;
    v.outputs = 8;
    v.switcher = true;
    EXPECT_EQ(RoutingLines(p, v),
              (std::vector<RouteLine>{
                  {1, 1, kLineRed}, {1, 5, kLineRed}, {2, 6, kLineRed}, {2, 8, kLineRed}}));
    // With 3 of 8 outputs on bus B the split falls between 5 and 6.
    v.twoBus = true;
    v.busB = 3;
    EXPECT_EQ(RoutingLines(p, v),
              (std::vector<RouteLine>{
                  {1, 1, kLineRed}, {1, 5, kLineRed}, {2, 6, kLineBlue}, {2, 8, kLineBlue}}));
}

TEST(ScanTime, TypedTextReadsAsItsLeadingNumber) {
    struct Case {
        const char* text;
        int value;
        bool valid;
    };
    // Valid times run from 0 to 250. Text without a leading number reads as 0 and so passes.
    const Case cases[] = {{"250", 250, true}, {"251", 251, false}, {"0", 0, true},
                          {"", 0, true},      {"abc", 0, true},    {"12x", 12, true},
                          {" 7", 7, true},    {"-5", -5, false},   {"999", 999, false}};
    for (const Case& c : cases) {
        // Parsing does not clamp: 999 stays 999 and is left to ValidScanTime to refuse.
        EXPECT_EQ(ParseScanTime(c.text), c.value) << c.text;
        EXPECT_EQ(ValidScanTime(ParseScanTime(c.text)), c.valid) << c.text;
    }
}

} // namespace
} // namespace orv
