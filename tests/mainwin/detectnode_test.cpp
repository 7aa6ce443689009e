// The detection walk on its own: which descriptors it reads, the tree it builds and the shared
// progress stepping.
#include "topology/core/detectworker.h"

#include "link/tuningcontrol.h"
#include "tests/support/linkfixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

orvsim::SimChain Chain(const std::string& text) {
    orvsim::SimChain chain;
    std::string error;
    EXPECT_TRUE(chain.Parse(text, &error)) << error;
    return chain;
}

std::vector<std::string> Reads(const orvsim::SimEngine& engine) {
    std::vector<std::string> out;
    for (const orvsim::SimFrame& f : engine.Log()) {
        if (f.command != orv::TC_GET_NODE_DESCRIPTOR)
            continue;
        out.push_back(f.packet.size() > 2
                          ? orvsim::PathText(orvsim::SimPath(f.packet.begin() + 2, f.packet.end()))
                          : std::string());
    }
    return out;
}

class Detect : public orvtest::LinkFixture {
protected:
    explicit Detect(const std::string& chain) : LinkFixture(Chain(chain)) {}

    // Walks from a fresh root as the worker does.
    int Walk() {
        StartInTuningMode();
        root = orv::Create();
        root->m_bAddressPacket[0] = 1;
        int count = 0;
        EXPECT_EQ(orv::DetectNode(root.get(), &count), rc);
        return count;
    }

    int rc = orv::Err_None;
    std::unique_ptr<orv::CTuningNode> root;
};

class LayeredDetect : public Detect {
protected:
    LayeredDetect()
        : Detect(R"(
device 00 type=7 code=MX0404 flags=0x2800 sources=4 sinks=4
device 00.01 type=8 code=RX0102 flags=0x0800 sources=1 sinks=2
device 00.01.01 type=14 code=RP0101 flags=0x2800 sources=1 sinks=1
device 00.03 type=3 code=TX0100 sources=1 sinks=0
device 10 type=8 code=RX0101 flags=0x0800 sources=1 sinks=1
device 00.01.11 type=8 code=RX0101 sources=1 sinks=1
)") {}
};

TEST_F(LayeredDetect, ReadsInPreOrderAndNeverTheExpansionPorts) {
    const uint32_t before = orv::TNodeCount();
    EXPECT_EQ(Walk(), 4);
    EXPECT_EQ(Reads(engine),
              (std::vector<std::string>{"00", "00.00", "00.01", "00.01.00", "00.01.01",
                                        "00.01.01.00", "00.02", "00.03"}));
    // Only the devices that answered stay in the tree.
    ASSERT_NE(root->Child(1), nullptr);
    EXPECT_EQ(root->Child(0), nullptr);
    EXPECT_EQ(root->Child(2), nullptr);
    EXPECT_EQ(root->Child(3)->m_NodeDescX.Prod_Type, 3);
    EXPECT_EQ(root->Child(orv::kExpansionSlot), nullptr);
    orv::CTuningNode* rx = root->Child(1);
    EXPECT_EQ(rx->m_pParent, root.get());
    EXPECT_EQ(rx->Child(1)->m_NodeDescX.Prod_Type, 14);
    EXPECT_EQ(rx->Child(1)->m_bAddressPacket[0], 3);
    EXPECT_NE(rx->m_pService, nullptr);
    EXPECT_EQ(orv::TNodeCount() - before, 4u);
}

class FailingRoot : public Detect {
protected:
    FailingRoot() : Detect("device 00 type=7 code=MX flags=0x0800 sinks=4\n") {}
};

TEST_F(FailingRoot, RootKeepsAZeroDescriptorAndNoServiceBlock) {
    StartInTuningMode();
    engine.SetHandler(orv::TC_GET_NODE_DESCRIPTOR,
                      [](orvsim::SimEngine&, orvsim::SimDevice&, const orvsim::SimFrame&) {
                          return orvsim::SimReply::MakeStatus(0x87);
                      });
    root = orv::Create();
    root->m_bAddressPacket[0] = 1;
    root->m_NodeDescX.Prod_Type = 9;
    int count = 0;
    EXPECT_NE(orv::DetectNode(root.get(), &count), orv::Err_None);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(root->m_NodeDescX, orv::NodeDescriptor{});
    EXPECT_EQ(root->m_pService, nullptr);
    EXPECT_EQ(Reads(engine).size(), 1u);
}

struct PortCase {
    const char* name;
    const char* chain;
    size_t reads; // descriptor reads in all
    int count;
};

class PortProbes : public Detect, public ::testing::WithParamInterface<PortCase> {
protected:
    PortProbes() : Detect(GetParam().chain) {}
};

TEST_P(PortProbes, ProbeOnlyWhatTheDescriptorAllows) {
    EXPECT_EQ(Walk(), GetParam().count);
    EXPECT_EQ(Reads(engine).size(), GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, PortProbes,
    ::testing::Values(
        // Port count without the sink-port flag: no probe at all.
        PortCase{"NoSinkFlag", "device 00 type=8 code=RX flags=0x0000 sinks=4\n", 1, 1},
        // Sixteen empty ports: sixteen failed reads, one device.
        PortCase{"SixteenEmpty", "device 00 type=5 code=MX flags=0x0800 sinks=16\n", 17, 1},
        // A port count beyond the slots is clamped to 16.
        PortCase{"ClampedTo16", "device 00 type=5 code=MX flags=0x0800 sinks=40\n", 17, 1},
        // Seven layers deep: the last node has no child packet, so its ports are not probed.
        PortCase{"SevenLayers",
                 "device 00 type=8 code=A flags=0x0800 sinks=1\n"
                 "device 00.00 type=8 code=A flags=0x0800 sinks=1\n"
                 "device 00.00.00 type=8 code=A flags=0x0800 sinks=1\n"
                 "device 00.00.00.00 type=8 code=A flags=0x0800 sinks=1\n"
                 "device 00.00.00.00.00 type=8 code=A flags=0x0800 sinks=1\n"
                 "device 00.00.00.00.00.00 type=8 code=A flags=0x0800 sinks=1\n"
                 "device 00.00.00.00.00.00.00 type=8 code=A flags=0x0800 sinks=3\n",
                 7, 7}),
    [](const auto& info) { return info.param.name; });

class RecordingBar : public orv::IJobReport {
public:
    void Progress(int pos) override { positions.push_back(pos); }
    void Status(const std::string&) override {}
    void Message(const std::string&, orv::MsgIcon, const std::string&) override {}
    std::vector<int> positions;
};

TEST(ProgressSteps, MapFourHundredStepsOntoTheBarAndWrap) {
    orv::ProgressSteps silent(nullptr);
    for (int i = 0; i < 10; ++i)
        silent.Step();
    EXPECT_EQ(silent.Pos(), 10u); // counted, shown nowhere
    RecordingBar bar;
    orv::ProgressSteps steps(&bar);
    for (int i = 0; i < 399; ++i)
        steps.Step();
    bar.positions.clear();
    steps.Step();
    steps.Step();
    steps.Step();
    EXPECT_EQ(bar.positions, (std::vector<int>{99, 100, 0}));
    EXPECT_EQ(steps.Pos(), 1u);
}

TEST(ProgressSteps, DetectionStepsWrapAboveAHundredAndTheSweepEndsThere) {
    RecordingBar bar;
    orv::ProgressSteps steps(&bar);
    for (int i = 0; i < 33; ++i)
        steps.DetectStep(3);
    EXPECT_EQ(steps.Pos(), 99u);
    bar.positions.clear();
    steps.DetectStep(3); // 99 shown, 102 wraps
    EXPECT_EQ(steps.Pos(), 0u);
    steps.DetectStep(1);
    steps.DetectStep(3);
    int pauses = 0;
    steps.Sweep([&pauses] { ++pauses; });
    std::vector<int> expect{99, 0, 1};
    for (int pos = 4; pos <= 100; pos += 4)
        expect.push_back(pos);
    EXPECT_EQ(bar.positions, expect);
    EXPECT_EQ(pauses, 25);
}

TEST(DetectTopologyThreadProc, NullParameterEndsAtOnce) {
    EXPECT_EQ(orv::DetectTopologyThreadProc(nullptr), 1);
}

} // namespace
