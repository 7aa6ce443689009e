// The same-device rule: a table of what a descriptor read now says against the node's, in the
// order the pages and the acquisition ask it, and the one shared read through the simulator.
#include "session/samedevice.h"

#include "link/common.h"
#include "link/resultcodes.h"
#include "link/tuningcontrol.h"
#include "tests/support/linkfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace orv;

NodeDescriptor Known() {
    NodeDescriptor d;
    std::memcpy(d.Product_Code, "MX0808  ", 8);
    std::memcpy(d.bAltProductCode, "ALT-0808", 8);
    d.Prod_Type = 7;
    d.wDeviceFlags = 0x0105;
    d.bTotal_Source_Ports = 8;
    d.bTotal_Sink_Ports = 8;
    return d;
}

struct MatchCase {
    const char* name;
    std::function<void(NodeDescriptor&)> change; // what the device answers differently
    bool knownNode;
    MatchScope scope;
    DeviceMatch expected;
};

class MatchDeviceTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchDeviceTest, FirstDifferenceDecides) {
    const MatchCase& c = GetParam();
    const NodeDescriptor known = Known();
    NodeDescriptor read = known;
    c.change(read);
    EXPECT_EQ(MatchDevice(read, c.knownNode ? &known : nullptr, c.scope), c.expected);
}

void BootLoader(NodeDescriptor& d) {
    SetBootLoaderRunning(d, true);
}
void OtherCode(NodeDescriptor& d) {
    d.Product_Code[5] = '9';
}
void OtherAltCode(NodeDescriptor& d) {
    d.bAltProductCode[7] = '9';
}
void ReportsAltCode(NodeDescriptor& d) {
    d.wDeviceFlags |= kDeviceAltCode;
}

constexpr MatchScope kCode = MatchScope::Code;
constexpr MatchScope kWhole = MatchScope::CodesAndPorts;

INSTANTIATE_TEST_SUITE_P(
    Rule, MatchDeviceTest,
    ::testing::Values(
        MatchCase{"SameDevice", [](NodeDescriptor&) {}, true, kCode, DeviceMatch::Same},
        MatchCase{"SameDeviceInItsBootLoader", BootLoader, true, kCode, DeviceMatch::BootLoader},
        MatchCase{"OtherCodeBeforeTheMode",
                  [](NodeDescriptor& d) {
                      OtherCode(d);
                      BootLoader(d);
                  },
                  true, kCode, DeviceMatch::OtherCode},
        // Byte for byte: a code that differs only in its padding is another device's.
        MatchCase{"PaddingCounts", [](NodeDescriptor& d) { d.Product_Code[7] = 0; }, true, kCode,
                  DeviceMatch::OtherCode},
        // A page compares the product code only.
        MatchCase{"PageIgnoresTheAltCode",
                  [](NodeDescriptor& d) {
                      ReportsAltCode(d);
                      OtherAltCode(d);
                  },
                  true, kCode, DeviceMatch::Same},
        MatchCase{"PageIgnoresThePorts", [](NodeDescriptor& d) { d.bTotal_Sink_Ports = 4; }, true,
                  kCode, DeviceMatch::Same},
        // The acquisition compares the alternate code where the device reports one.
        MatchCase{"AltCodeReportedAndOther",
                  [](NodeDescriptor& d) {
                      ReportsAltCode(d);
                      OtherAltCode(d);
                  },
                  true, kWhole, DeviceMatch::OtherCode},
        MatchCase{"AltCodeNotReported", OtherAltCode, true, kWhole, DeviceMatch::Same},
        MatchCase{"SinkPorts", [](NodeDescriptor& d) { d.bTotal_Sink_Ports = 4; }, true, kWhole,
                  DeviceMatch::OtherPorts},
        MatchCase{"SourcePorts", [](NodeDescriptor& d) { d.bTotal_Source_Ports = 16; }, true,
                  kWhole, DeviceMatch::OtherPorts},
        MatchCase{"CodeBeforePorts",
                  [](NodeDescriptor& d) {
                      OtherCode(d);
                      d.bTotal_Sink_Ports = 4;
                  },
                  true, kWhole, DeviceMatch::OtherCode},
        // A device in its boot loader with other ports is still not the node's.
        MatchCase{"PortsBeforeTheMode",
                  [](NodeDescriptor& d) {
                      d.bTotal_Source_Ports = 4;
                      BootLoader(d);
                  },
                  true, kWhole, DeviceMatch::OtherPorts},
        MatchCase{"WholeMatchInItsBootLoader", BootLoader, true, kWhole, DeviceMatch::BootLoader},
        // Without a node nothing is compared; only the mode is told.
        MatchCase{"NoNodeTellsTheMode",
                  [](NodeDescriptor& d) {
                      OtherCode(d);
                      BootLoader(d);
                  },
                  false, kWhole, DeviceMatch::BootLoader},
        MatchCase{"NoNodeMainProgram", OtherCode, false, kCode, DeviceMatch::Same}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

// The shared read through the link, against the simulator's matrix: what it comes to, the one
// box it shows, and how many tries it takes, case by case.
enum class Box { None, OtherCode, OtherPorts, BasicMode, NoAnswer };

std::string BoxText(Box box) {
    switch (box) {
    case Box::None:
        return {};
    case Box::OtherCode:
        return LocalText(g_GeneralErr, 6);
    case Box::OtherPorts:
        return LocalText(g_GeneralErr, 7);
    case Box::BasicMode:
        return LocalText(g_LinkErr, 3);
    case Box::NoAnswer:
        return LocalText(g_LinkErr, 5);
    }
    return {};
}

struct ReadCase {
    const char* name;
    std::function<void(orvsim::SimDevice&)> change; // what the device answers differently
    SameDeviceRule rule;
    // What follows the read answers at each of its calls (128 after the last); none: no follow.
    std::vector<int> follow;
    SameDeviceOutcome outcome;
    Box box;
    int descriptorReads;
    int followCalls;
    bool knownNode = true;
    bool silent = false; // the device answers no frame
};
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

void Untouched(orvsim::SimDevice&) {}
void DeviceInBootLoader(orvsim::SimDevice& d) {
    d.SetWord(12, static_cast<uint16_t>(d.DeviceFlags() | kDeviceBootLoader));
}
void DeviceOfOtherCode(orvsim::SimDevice& d) {
    d.SetProductCode("MX0809");
}
void DeviceWithOtherPorts(orvsim::SimDevice& d) {
    d.descriptor[21] = 4;
}
void DeviceInBasicMode(orvsim::SimDevice& d) {
    d.basicMode = true;
}
void DeviceOfOtherStatus(orvsim::SimDevice& d) {
    d.onlyStatus = 0x8B;
}

constexpr int kFailedRead = Err_Invalid_Response; // uses up a try
constexpr SameDeviceOutcome kDone = SameDeviceOutcome::Done;
constexpr SameDeviceOutcome kInBootLoader = SameDeviceOutcome::BootLoader;
constexpr SameDeviceOutcome kOtherDevice = SameDeviceOutcome::OtherDevice;
constexpr SameDeviceOutcome kBasicMode = SameDeviceOutcome::BasicMode;
constexpr SameDeviceOutcome kNoAnswer = SameDeviceOutcome::NoAnswer;
const SameDeviceRule kAcquiring{.scope = MatchScope::CodesAndPorts};
const SameDeviceRule kSaysNoAnswer{.bShowNoAnswer = true};
const SameDeviceRule kGoesOnInBootLoader{.bFollowInBootLoader = true};
const SameDeviceRule kBasicModeUntold{.call = {.bShowBasicMode = false}};
const SameDeviceRule kOneTry{.call = {.iTries = 1}};
const SameDeviceRule kThreeTries{.call = {.iTries = 3}};

class ReadSameDeviceTest : public orvtest::LinkFixture,
                           public ::testing::WithParamInterface<ReadCase> {
protected:
    NodeDescriptor Device() {
        NodeDescriptor d;
        const auto bytes = engine.LockedChain()->Root()->descriptor;
        EXPECT_TRUE(DecodeNodeDescriptor(bytes.data(), bytes.size(), &d));
        return d;
    }
};

TEST_P(ReadSameDeviceTest, ComesToItsOutcomeWithItsOneBox) {
    const ReadCase& c = GetParam();
    const NodeDescriptor known = Device();
    c.change(*engine.LockedChain()->Root());
    const NodeDescriptor answered = Device();
    if (c.silent)
        engine.SetFaults([] {
            orvsim::SimFaults f;
            f.framesUnanswered = true;
            return f;
        }());
    engine.ClearLog();
    prompts.Clear();

    int calls = 0;
    std::function<int(const NodeDescriptor&)> follow;
    if (!c.follow.empty())
        follow = [&](const NodeDescriptor& d) {
            EXPECT_EQ(d, answered) << "what follows is given the descriptor read";
            const size_t call = static_cast<size_t>(calls++);
            return call < c.follow.size() ? c.follow[call] : static_cast<int>(Err_None);
        };
    const SameDeviceRead read =
        ReadSameDevice(nullptr, c.knownNode ? &known : nullptr, c.rule, follow);

    EXPECT_EQ(read.outcome, c.outcome);
    EXPECT_EQ(engine.FrameCount(TC_GET_NODE_DESCRIPTOR), c.descriptorReads);
    EXPECT_EQ(calls, c.followCalls);
    if (c.box == Box::None) {
        EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    } else {
        ASSERT_EQ(prompts.Count(), 1u);
        EXPECT_EQ(prompts.Last().text, BoxText(c.box));
        EXPECT_EQ(prompts.Last().icon, MsgIcon::Stop);
    }
    // What the device said of itself in the last try comes with the read, nothing where it sent
    // no descriptor.
    const bool descriptorCame =
        (c.outcome != kBasicMode && c.outcome != kNoAnswer) || c.followCalls;
    EXPECT_EQ(read.desc, descriptorCame ? answered : NodeDescriptor{});
    EXPECT_EQ(read.NodesDevice(), c.outcome == kDone || c.outcome == kInBootLoader);
}

// The columns: the case, what the device answers differently, the rule, what follows answers
// at each call, the outcome, its box, the descriptor reads and the follow's calls (then: no node
// known, the device silent).
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadSameDeviceTest,
    ::testing::Values(
        ReadCase{"SameDevice", Untouched, {}, {}, kDone, Box::None, 1, 0},
        ReadCase{"SameDeviceThenWhatFollows", Untouched, {}, {Err_None}, kDone, Box::None, 1, 1},
        // Nothing follows in the boot loader unless the rule says so.
        ReadCase{"BootLoader", DeviceInBootLoader, {}, {Err_None}, kInBootLoader, Box::None, 1, 0},
        ReadCase{"BootLoaderFollowedWhereAsked", DeviceInBootLoader, kGoesOnInBootLoader,
                 {Err_None}, kDone, Box::None, 1, 1},
        ReadCase{"OtherCode", DeviceOfOtherCode, {}, {Err_None}, kOtherDevice, Box::OtherCode, 1,
                 0},
        ReadCase{"OtherCodeWhereTheBootLoaderGoesOn", DeviceOfOtherCode, kGoesOnInBootLoader,
                 {Err_None}, kOtherDevice, Box::OtherCode, 1, 0},
        // A page compares the product code only; the acquisition the port counts too.
        ReadCase{"OtherPortsOnAPage", DeviceWithOtherPorts, {}, {}, kDone, Box::None, 1, 0},
        ReadCase{"OtherPortsAcquired", DeviceWithOtherPorts, kAcquiring, {}, kOtherDevice,
                 Box::OtherPorts, 1, 0},
        ReadCase{"OtherCodeAcquired", DeviceOfOtherCode, kAcquiring, {}, kOtherDevice,
                 Box::OtherCode, 1, 0},
        // Without a node only the mode is told.
        ReadCase{"NoNodeComparesNothing", DeviceOfOtherCode, kAcquiring, {}, kDone, Box::None, 1, 0,
                 false},
        ReadCase{"BasicMode", DeviceInBasicMode, {}, {Err_None}, kBasicMode, Box::BasicMode, 1, 0},
        ReadCase{"BasicModeTheCallerTells", DeviceInBasicMode, kBasicModeUntold, {}, kBasicMode,
                 Box::None, 1, 0},
        ReadCase{"BasicModeOfWhatFollows", Untouched, {}, {Err_Basic_Mode}, kBasicMode,
                 Box::BasicMode, 1, 1},
        // A device that sends nothing: each try waits for it.
        ReadCase{"NoAnswer", Untouched, {}, {}, kNoAnswer, Box::None, 2, 0, true, true},
        ReadCase{"NoAnswerTold", Untouched, kSaysNoAnswer, {}, kNoAnswer, Box::NoAnswer, 2, 0, true,
                 true},
        // Another status is no answer either.
        ReadCase{"AnotherStatus", DeviceOfOtherStatus, kSaysNoAnswer, {}, kNoAnswer, Box::NoAnswer,
                 2, 0},
        ReadCase{"AnotherStatusUntold", DeviceOfOtherStatus, {}, {}, kNoAnswer, Box::None, 2, 0},
        // A failure of what follows uses up a try: the device is read again first.
        ReadCase{"WhatFollowsFailsOnce", Untouched, kSaysNoAnswer, {kFailedRead}, kDone, Box::None,
                 2, 2},
        ReadCase{"WhatFollowsFailsEachTry", Untouched, kSaysNoAnswer, {kFailedRead, kFailedRead},
                 kNoAnswer, Box::NoAnswer, 2, 2},
        // No or a short answer (255) ends the tries.
        ReadCase{"WhatFollowsGetsNoAnswer", Untouched, {}, {Err_Failed}, kNoAnswer, Box::None, 1,
                 1},
        ReadCase{"OneTry", Untouched, kOneTry, {kFailedRead}, kNoAnswer, Box::None, 1, 1},
        ReadCase{"ThreeTries", Untouched, kThreeTries, {kFailedRead, kFailedRead}, kDone,
                 Box::None, 3, 3}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });
// clang-format on

// Each try reads anew: a try that gets no descriptor leaves nothing of the one before it, so
// nothing read before it is taken as the node's.
TEST_F(ReadSameDeviceTest, AnAnswerBeforeSilenceCountsForNothing) {
    const NodeDescriptor known = Device();
    int calls = 0;
    const SameDeviceRead read = ReadSameDevice(nullptr, &known, {}, [&](const NodeDescriptor&) {
        ++calls;
        engine.SetFaults([] {
            orvsim::SimFaults f;
            f.silent = true;
            return f;
        }());
        return static_cast<int>(kFailedRead);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(read.outcome, kNoAnswer);
    EXPECT_EQ(read.desc, NodeDescriptor{}) << "no descriptor is given without an answer";
}

// The read goes through the packet as the caller gives it, as the caller's other calls go.
TEST_F(ReadSameDeviceTest, ReadsThroughThePacketGiven) {
    const NodeDescriptor known = Device();
    const uint8_t root[9] = {1, 0, 0x00}; // the root's own packet
    for (const uint8_t* packet : {static_cast<const uint8_t*>(nullptr), root}) {
        engine.ClearLog();
        EXPECT_EQ(ReadSameDevice(packet, &known).outcome, kDone);
        const std::vector<orvsim::SimFrame> log = engine.Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].addressed, packet != nullptr);
        if (packet) {
            EXPECT_EQ(log[0].packet, (std::vector<uint8_t>{1, 0, 0x00}));
        }
    }
}

} // namespace
