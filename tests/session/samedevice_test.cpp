// The same-device rule: a table of what a descriptor read now says against the node's, in the
// order the pages and the acquisition ask it, and the one read through the simulator.
#include "session/samedevice.h"

#include "link/resultcodes.h"
#include "tests/support/linkfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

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

// The read through the link, against the simulator's matrix.
class ReadDeviceMatchTest : public orvtest::LinkFixture {
protected:
    NodeDescriptor Device() {
        NodeDescriptor d;
        const auto bytes = engine.LockedChain()->Root()->descriptor;
        EXPECT_TRUE(DecodeNodeDescriptor(bytes.data(), bytes.size(), &d));
        return d;
    }
    void Change(const std::function<void(orvsim::SimDevice&)>& change) {
        change(*engine.LockedChain()->Root());
    }
};

TEST_F(ReadDeviceMatchTest, TellsWhatTheDeviceAnsweredAndGivesItsDescriptor) {
    const NodeDescriptor known = Device();
    DeviceMatch match = DeviceMatch::Unread;
    NodeDescriptor read;
    EXPECT_EQ(ReadDeviceMatch(nullptr, &known, &match, &read), Err_None);
    EXPECT_EQ(match, DeviceMatch::Same);
    EXPECT_EQ(read, known);

    Change([](orvsim::SimDevice& d) {
        d.SetWord(12, static_cast<uint16_t>(d.DeviceFlags() | kDeviceBootLoader));
    });
    EXPECT_EQ(ReadDeviceMatch(nullptr, &known, &match, &read), Err_None);
    EXPECT_EQ(match, DeviceMatch::BootLoader);
    EXPECT_TRUE(IsBootLoaderRunning(read));

    Change([](orvsim::SimDevice& d) { d.SetProductCode("MX0809"); });
    EXPECT_EQ(ReadDeviceMatch(nullptr, &known, &match), Err_None);
    EXPECT_EQ(match, DeviceMatch::OtherCode);

    // A node's ports are no page's business.
    Change([](orvsim::SimDevice& d) {
        d.SetProductCode("MX0808");
        d.SetWord(12, static_cast<uint16_t>(d.DeviceFlags() & ~kDeviceBootLoader));
        d.descriptor[21] = 4;
    });
    EXPECT_EQ(ReadDeviceMatch(nullptr, &known, &match), Err_None);
    EXPECT_EQ(match, DeviceMatch::Same);
}

// Each try of a page's call reads again: a try that gets no descriptor leaves nothing of the one
// before it, so no read after it is taken as the node's.
TEST_F(ReadDeviceMatchTest, NoAnswerIsUnreadWhateverTheTryBeforeSaid) {
    const NodeDescriptor known = Device();
    DeviceMatch match = DeviceMatch::Unread;
    EXPECT_EQ(ReadDeviceMatch(nullptr, &known, &match), Err_None);
    ASSERT_EQ(match, DeviceMatch::Same);

    engine.SetFaults([] {
        orvsim::SimFaults f;
        f.silent = true;
        return f;
    }());
    NodeDescriptor read;
    read.Prod_Type = 99;
    EXPECT_NE(ReadDeviceMatch(nullptr, &known, &match, &read), Err_None);
    EXPECT_EQ(match, DeviceMatch::Unread);
    EXPECT_EQ(read.Prod_Type, 99) << "no descriptor is given without an answer";
}

} // namespace
