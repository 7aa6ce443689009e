// The detection walk on its own: which descriptors it reads, the tree it builds and what it shows
// of its progress; the progress stepping of the other walks.
#include "topology/core/detectworker.h"

#include "link/common.h"
#include "link/tuningcontrol.h"
#include "session/progress.h"
#include "tests/support/linkfixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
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
        return WalkOnly();
    }
    // The same on a link already in tuning-control mode.
    int WalkOnly() {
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
    // Each empty port is followed by one more read of its device.
    EXPECT_EQ(Reads(engine), (std::vector<std::string>{"00", "00.00", "00", "00.01", "00.01.00",
                                                       "00.01", "00.01.01", "00.01.01.00",
                                                       "00.01.01", "00.02", "00", "00.03"}));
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
        // Sixteen empty ports: sixteen failed reads, each followed by a read of the device; one
        // device.
        PortCase{"SixteenEmpty", "device 00 type=5 code=MX flags=0x0800 sinks=16\n", 33, 1},
        // A port count beyond the slots is clamped to 16.
        PortCase{"ClampedTo16", "device 00 type=5 code=MX flags=0x0800 sinks=40\n", 33, 1},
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

// The protocol's cost of a descriptor read on the pipe, where the wire takes no time: an answer
// costs the fixed waits; no answer costs the wait after the frame and five whole reply waits
// (250 + 60 per layer), each followed by the sync byte's short pause.
uint32_t AnsweredMs() {
    const orv::LinkTiming& t = orv::GetLinkTiming();
    return t.postFrameWaitMs + t.preReplyWaitMs;
}
uint32_t NoAnswerMs(int layers) {
    const orv::LinkTiming& t = orv::GetLinkTiming();
    return t.postFrameWaitMs +
           5 * (static_cast<uint32_t>(250 + 60 * layers) * t.serialPollMs + t.syncRetrySleepMs);
}

struct EmptyPortCase {
    const char* name;
    const char* chain;
    std::vector<std::string> reads; // the descriptor reads, in order
    int count;
    uint32_t (*ms)(); // what the walk costs
};

class EmptyPorts : public Detect, public ::testing::WithParamInterface<EmptyPortCase> {
protected:
    EmptyPorts() : Detect(GetParam().chain) {}
};

// An empty port costs its five reply waits and one more read of the device it belongs to (which
// tells it from a device that stopped answering); nothing else, and no wait for a quiet line.
TEST_P(EmptyPorts, CostTheProtocolsTimeOutAndOneReadOfTheirDevice) {
    StartInTuningMode();
    const uint32_t start = clock.TickMs();
    EXPECT_EQ(WalkOnly(), GetParam().count);
    EXPECT_EQ(clock.TickMs() - start, GetParam().ms());
    EXPECT_EQ(Reads(engine), GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, EmptyPorts,
    ::testing::Values(EmptyPortCase{"OnTheRoot",
                                    "device 00 type=5 code=MX flags=0x0800 sinks=1\n",
                                    {"00", "00.00", "00"},
                                    1,
                                    [] { return AnsweredMs() + NoAnswerMs(2) + AnsweredMs(); }},
                      EmptyPortCase{"TwoLayersDown",
                                    "device 00 type=5 code=MX flags=0x0800 sinks=1\n"
                                    "device 00.00 type=8 code=RX flags=0x0800 sinks=1\n",
                                    {"00", "00.00", "00.00.00", "00.00"},
                                    2,
                                    [] { return 2 * AnsweredMs() + NoAnswerMs(3) + AnsweredMs(); }},
                      EmptyPortCase{"TwoInARow",
                                    "device 00 type=5 code=MX flags=0x0800 sinks=3\n"
                                    "device 00.01 type=8 code=RX sinks=0\n",
                                    {"00", "00.00", "00", "00.01", "00.02", "00"},
                                    2,
                                    [] { return 4 * AnsweredMs() + 2 * NoAnswerMs(2); }},
                      EmptyPortCase{"NoneWhereEveryPortHoldsADevice",
                                    "device 00 type=5 code=MX flags=0x0800 sinks=2\n"
                                    "device 00.00 type=8 code=RX sinks=0\n"
                                    "device 00.01 type=8 code=RX sinks=0\n",
                                    {"00", "00.00", "00.01"},
                                    3,
                                    [] { return 3 * AnsweredMs(); }}),
    [](const auto& info) { return info.param.name; });

class SlowDevice : public Detect {
protected:
    SlowDevice()
        : Detect("device 00 type=5 code=MX flags=0x0800 sinks=1\n"
                 "device 00.00 type=8 code=RX sinks=0\n") {}
};

TEST_F(SlowDevice, ThatAnswersWithinItsWaitsIsADeviceAndCostsNoFurtherRead) {
    StartInTuningMode();
    // The receiver's answer comes in the fourth of its five reply waits.
    orvsim::SimFaults late;
    late.replyDelayMs = 3 * 370 * orv::GetLinkTiming().serialPollMs + 100;
    engine.ScheduleFaults(1, late, {}, 1);
    EXPECT_EQ(WalkOnly(), 2);
    EXPECT_EQ(Reads(engine), (std::vector<std::string>{"00", "00.00"}));
    ASSERT_NE(root->Child(0), nullptr);
    EXPECT_EQ(root->Child(0)->m_NodeDescX.Prod_Type, 8);
}

// A chain of seven devices, read in this order: 00, 00.00, 00.01, 00.01.00, 00.01.01, 00.02, 00.03.
const char* kSevenDevices = R"(
device 00 type=7 code=MX0404 flags=0x0800 sources=4 sinks=4
device 00.00 type=3 code=TX0100 sources=1 sinks=0
device 00.01 type=8 code=RX0102 flags=0x0800 sources=1 sinks=2
device 00.01.00 type=8 code=RX0101 sources=1 sinks=1
device 00.01.01 type=14 code=RP0101 sources=1 sinks=1
device 00.02 type=3 code=TX0100 sources=1 sinks=0
device 00.03 type=3 code=TX0100 sources=1 sinks=0
)";

struct SilenceCase {
    const char* name;
    int answered; // descriptors the simulator answers before it falls silent (0: none)
    int count;
    const char* silentDevice; // "" when the walk ends as a whole
    size_t reads;             // descriptor frames sent in all (a silent probe stops the last)
};

class SilentDevice : public Detect, public ::testing::WithParamInterface<SilenceCase> {
protected:
    SilentDevice() : Detect(kSevenDevices) {}
};

// The simulator goes silent after N descriptors, as the device on the link does when its cable is
// pulled: the walk ends with that device named (not the deeper one it was reading), keeps what it
// read, and reads nothing beyond the silent port, its device and the root.
TEST_P(SilentDevice, EndsTheWalkNamedAndKeepsWhatWasFound) {
    const SilenceCase& c = GetParam();
    StartInTuningMode();
    orvsim::SimFaults faults;
    if (c.answered == 0)
        faults.silent = true;
    else
        faults.silentAfterDescriptors = c.answered;
    engine.SetFaults(faults);
    const uint32_t nodesBefore = orv::TNodeCount();
    orv::WorkerParam param;
    param.pDetectRoot = orv::Create();
    // What the main view read before it started the worker.
    orv::DecodeNodeDescriptor(engine.Chain().Root()->descriptor.data(), 54,
                              &param.pDetectRoot->m_NodeDescX);
    ASSERT_EQ(orv::DetectTopologyThreadProc(&param), 0);
    EXPECT_EQ(param.iCount, c.count);
    EXPECT_EQ(param.sSilentDevice, c.silentDevice);
    EXPECT_EQ(param.iLinkError, 0);
    EXPECT_FALSE(param.bStopped);
    EXPECT_EQ(Reads(engine).size(), c.reads);
    // The tree holds the devices read (the root stays, read or not), nothing else.
    EXPECT_EQ(orv::TNodeCount() - nodesBefore, static_cast<uint32_t>(std::max(c.count, 1)));
    param.pDetectRoot.reset();
}

INSTANTIATE_TEST_SUITE_P(
    AfterN, SilentDevice,
    ::testing::Values(SilenceCase{"FromTheStart", 0, 0, "Digital Matrix (00)", 1},
                      SilenceCase{"AfterTheRoot", 1, 1, "Digital Matrix (00)", 2},
                      SilenceCase{"BehindAReceiver", 3, 3, "Digital Matrix (00)", 5},
                      SilenceCase{"AfterItsLastPort", 5, 5, "Digital Matrix (00)", 6},
                      SilenceCase{"OnlyOnceAllWereRead", 7, 7, "", 7}),
    [](const auto& info) { return info.param.name; });

// Only the receiver's branch falls silent, the device on the link still answers: the receiver is
// the one named, after one read of it and one of the root.
class SilentBranch : public Detect {
protected:
    SilentBranch() : Detect(kSevenDevices) {}
};

TEST_F(SilentBranch, NamesTheDeepestDeviceOnTheWayThatIsSilent) {
    StartInTuningMode();
    // The receiver at 00.01 answers its first read, then nothing behind or at it answers.
    auto rxReads = std::make_shared<int>(0);
    engine.SetHandler(orv::TC_GET_NODE_DESCRIPTOR, [rxReads](orvsim::SimEngine&,
                                                             orvsim::SimDevice& d,
                                                             const orvsim::SimFrame& f) {
        const bool inBranch = f.packet.size() >= 4 && f.packet[2] == 0x00 && f.packet[3] == 0x01;
        if (inBranch && (*rxReads)++ > 0)
            return orvsim::SimReply::Silent();
        return orvsim::SimReply::MakeData(
            std::vector<uint8_t>(d.descriptor.begin(), d.descriptor.end()));
    });
    orv::WorkerParam param;
    param.pDetectRoot = orv::Create();
    ASSERT_EQ(orv::DetectTopologyThreadProc(&param), 0);
    EXPECT_EQ(param.sSilentDevice, "Receiver (00.01)");
    EXPECT_EQ(param.iCount, 3);
    EXPECT_EQ(Reads(engine),
              (std::vector<std::string>{"00", "00.00", "00.01", "00.01.00", "00.01", "00"}));
    param.pDetectRoot.reset();
}

// A device that answers its descriptor read with a status (Basic mode, or another) is left out
// with every device behind it; the walk goes on, and the devices left out are named with why.
class LeftOutDevices : public Detect {
protected:
    LeftOutDevices()
        : Detect(R"(
device 00 type=7 code=MX0404 flags=0x0800 sources=4 sinks=4
device 00.00 type=14 code=RP0101 flags=0x0800 sources=1 sinks=2 basic=1
device 00.00.00 type=8 code=RX0101 sources=1 sinks=1
device 00.01 type=8 code=RX0102 flags=0x0800 sources=1 sinks=1
device 00.01.00 type=8 code=RX0101 sources=1 sinks=1 status=0x87
device 00.03 type=3 code=TX0100 sources=1 sinks=0
)") {}
};

TEST_F(LeftOutDevices, AreNamedAndTheWalkGoesOn) {
    StartInTuningMode();
    orv::WorkerParam param;
    param.pDetectRoot = orv::Create();
    ASSERT_EQ(orv::DetectTopologyThreadProc(&param), 0);
    EXPECT_EQ(param.iCount, 3);
    EXPECT_EQ(param.sSilentDevice, "");
    ASSERT_EQ(param.leftOut.size(), 2u);
    EXPECT_EQ(param.leftOut[0].place, "(00.00)");
    EXPECT_EQ(param.leftOut[0].iResult, orv::Err_Basic_Mode);
    EXPECT_EQ(param.leftOut[1].place, "(00.01.00)");
    EXPECT_EQ(param.leftOut[1].iResult, 0x87);
    // Nothing behind a device left out is read; the empty port 00.02 costs its usual reads.
    EXPECT_EQ(Reads(engine), (std::vector<std::string>{"00", "00.00", "00.01", "00.01.00", "00.02",
                                                       "00", "00.03"}));
    const orv::CTuningNode* root = param.pDetectRoot.get();
    EXPECT_EQ(root->Child(0), nullptr);
    ASSERT_NE(root->Child(1), nullptr);
    EXPECT_EQ(root->Child(1)->Child(0), nullptr);
    EXPECT_NE(root->Child(3), nullptr);
    param.pDetectRoot.reset();
}

TEST(DetectLeftOutText, OneLineEachUpToEightThenHowManyMore) {
    using orv::DetectLeftOut;
    EXPECT_EQ(orv::DetectLeftOutText({}), "");
    EXPECT_EQ(orv::DetectLeftOutText({{"(00.01)", orv::Err_Basic_Mode}, {"(00.02.03)", 0x87}}),
              "The device at (00.01) is in Basic mode: it and the devices behind it were not "
              "added.\r\nThe device at (00.02.03) could not be read (error code 0x87): it and the "
              "devices behind it were not added.");
    std::vector<DetectLeftOut> many(11, DetectLeftOut{"(00.05)", orv::Err_Basic_Mode});
    const std::string text = orv::DetectLeftOutText(many);
    size_t lines = 1;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, orv::kLeftOutLinesShown + 1);
    EXPECT_EQ(text.substr(text.rfind("\r\n") + 2), "3 more device(s) were not added.");
}

TEST(DetectedDeviceText, NamesTheDeviceAsTheTreeDoesAndItsPlace) {
    orv::NodeDescriptor desc;
    desc.Prod_Type = 8;
    const uint8_t deep[9] = {3, 0, 0x00, 0x01, 0x0F};
    EXPECT_EQ(orv::DetectedDeviceText(desc, deep), "Receiver (00.01.0F)");
    // A type without a name: the model code.
    desc.Prod_Type = 99;
    std::memcpy(desc.Product_Code, "MX0404  ", 8);
    const uint8_t top[9] = {1, 0, 0x00};
    EXPECT_EQ(orv::DetectedDeviceText(desc, top), "MX0404 (00)");
    // Nothing to name it by: the place alone; a packet that claims too many layers is cut.
    desc = orv::NodeDescriptor{};
    const uint8_t bad[9] = {200, 0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(orv::DetectedDeviceText(desc, bad), "(01.02.03.04.05.06.07)");
}

// What a job shows of its progress, in order: "busy", a bar position, or a status text.
class RecordingBar : public orv::IJobReport {
public:
    void Progress(int pos) override {
        positions.push_back(pos);
        shown.push_back(std::to_string(pos));
    }
    void ProgressUnknown() override { shown.push_back("busy"); }
    void Status(const std::string& text) override { shown.push_back(text); }
    void Message(const std::string&, orv::MsgIcon, const std::string&) override {}
    std::vector<int> positions;
    std::vector<std::string> shown;
};

// The bar a run's steps show: in proportion to the steps it counted, a quarter of a position per
// step when it counted none; only forward, however many steps it makes (more than it counted
// hold the bar at its end), and the sweep takes the bar from where it stands on to 100.
TEST(ProgressSteps, TheBarOnlyMovesForwardAndTheSweepEndsAtAHundred) {
    struct Case {
        const char* name;
        unsigned total;
        unsigned steps;
        std::vector<int> lastShown; // the positions of the last steps
        std::vector<int> sweep;
    };
    // In fours from where the bar stands, the last at 100.
    auto sweepFrom = [](int from) {
        std::vector<int> sweep;
        for (int pos = from + 4; pos < 100; pos += 4)
            sweep.push_back(pos);
        sweep.push_back(100);
        return sweep;
    };
    const std::vector<Case> cases = {
        {"two of two", 2, 2, {0, 50}, sweepFrom(50)},
        {"all of a long run", 450, 450, {99, 99, 99}, {100}},
        {"fewer than counted", 10, 3, {0, 10, 20}, sweepFrom(20)},
        {"more than counted", 3, 5, {0, 33, 66, 100, 100}, {}},
        {"none", 0, 0, {}, sweepFrom(0)},
        {"uncounted, past four hundred", 0, 403, {99, 100, 100, 100}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingBar bar;
        orv::ProgressSteps steps(&bar, c.total);
        for (unsigned i = 0; i < c.steps; ++i)
            steps.Step();
        EXPECT_EQ(steps.Pos(), c.steps);
        const std::vector<int> made = bar.positions;
        ASSERT_GE(made.size(), c.lastShown.size());
        EXPECT_EQ(std::vector<int>(made.end() - static_cast<long>(c.lastShown.size()), made.end()),
                  c.lastShown);
        int pauses = 0;
        steps.Sweep([&pauses] { ++pauses; });
        EXPECT_EQ(std::vector<int>(bar.positions.begin() + static_cast<long>(made.size()),
                                   bar.positions.end()),
                  c.sweep);
        EXPECT_EQ(pauses, static_cast<int>(c.sweep.size()));
        EXPECT_TRUE(std::is_sorted(bar.positions.begin(), bar.positions.end()));
        EXPECT_EQ(bar.positions.empty() ? 100 : bar.positions.back(), 100);
    }
    // Without a report the steps are counted and shown nowhere.
    orv::ProgressSteps silent(nullptr);
    for (int i = 0; i < 10; ++i)
        silent.Step();
    EXPECT_EQ(silent.Pos(), 10u);
}

// A 16-port matrix with a receiver on every port: more devices than a bar of fixed steps per
// device could count to 100 without falling back.
class BigTree : public Detect {
protected:
    BigTree() : Detect(ChainText()) {}
    static std::string ChainText() {
        std::string text = "device 00 type=7 code=MX1616 flags=0x0800 sources=16 sinks=16\n";
        char line[96];
        for (int port = 0; port < 16; ++port) {
            std::snprintf(line, sizeof line,
                          "device 00.%02X type=8 code=RX0101 sources=1 sinks=1\n", port);
            text += line;
        }
        return text;
    }
};

// How many devices lie behind the link is known only at the end: the bar is busy for the whole
// walk, never a fraction that could fall back, and the status counts the devices as they are
// found.
TEST_F(BigTree, TheBarIsBusyWhileTheStatusCountsTheDevicesFound) {
    StartInTuningMode();
    RecordingBar bar;
    orv::WorkerParam param;
    param.pDetectRoot = orv::Create();
    param.pReport = &bar;
    ASSERT_EQ(orv::DetectTopologyThreadProc(&param), 0);
    EXPECT_EQ(param.iCount, 17);
    EXPECT_TRUE(bar.positions.empty());
    std::vector<std::string> expected{"busy"};
    for (int found = 1; found <= 17; ++found)
        expected.push_back(orv::FormatText(orv::LocalText(orv::g_DetectStatusText, 1), found));
    EXPECT_EQ(bar.shown, expected);
    param.pDetectRoot.reset();
}

TEST(DetectTopologyThreadProc, NullParameterEndsAtOnce) {
    EXPECT_EQ(orv::DetectTopologyThreadProc(nullptr), 1);
}

} // namespace
