// The broadcast-chain setting: its 28 bytes field by field, the effective enable of a node under
// the links above it, the copy of a switch down a branch, and the retrying text sender.
#include "link/linkhooks.h"
#include "link/resultcodes.h"
#include "link/textcontrol.h"
#include "platform/clock.h"
#include "platform/linktiming.h"
#include "platform/uidispatch.h"
#include "tests/support/textrig.h"
#include "topology/core/broadnode.h"
#include "topology/core/chainlink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace orv;

constexpr int kVideo = 0, kAudio = 1, kRs232 = 2, kBuzzer = 3;

TEST(BroadNodeSetting, FieldsAtTheirOffsetsLittleEndian) {
    BROADNODE_SETTING s;
    s.bTempModes = 0xE4;
    for (int i = 0; i < kTuneStepBytes; ++i)
        s.cTuneStep[i] = static_cast<int8_t>(i % 2 ? -1 : 1);
    s.wPortMask[0] = 0x1234;
    s.wPortMask[1] = 0x5678;
    s.wPortMask[2] = 0x9ABC;
    s.wPortMask[3] = 0xDEF0;
    s.bLocal[0] = 0x01;
    s.bLocal[1] = 0x02;
    s.bLocal[2] = 0x04;
    s.bLocal[3] = 0x08;
    s.bFlags = 0x01;
    s.bReserved[4] = 0x77;
    uint8_t b[kBroadNodeSettingSize];
    EncodeBroadNodeSetting(s, b);
    const uint8_t expected[kBroadNodeSettingSize] = {
        0xE4, 0x01, 0xFF, 0x01, 0xFF, 0x01, 0xFF, 0x01, 0xFF, 0x01, 0x34, 0x12, 0x78, 0x56,
        0xBC, 0x9A, 0xF0, 0xDE, 0x01, 0x02, 0x04, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00, 0x77};
    EXPECT_EQ(std::memcmp(b, expected, sizeof b), 0);
    EXPECT_EQ(DecodeBroadNodeSetting(b), s);
    // 0xE4: video 0, audio 1, RS-232 2, buzzer 3.
    EXPECT_EQ(s.TempMode(kVideo), kTempOff);
    EXPECT_EQ(s.TempMode(kAudio), kTempOn);
    EXPECT_EQ(s.TempMode(kRs232), kTempCancelled);
    EXPECT_EQ(s.TempMode(kBuzzer), kTempNone);
}

TEST(BroadNodeSetting, HandBuiltDefaultReadsAllOn) {
    const TNODE_SERVICE service = DefaultHandBuiltService();
    const BROADNODE_SETTING s = DecodeBroadNodeSetting(service.bSetting);
    for (int f = 0; f < kChainFunctions; ++f) {
        EXPECT_EQ(s.TempMode(f), kTempOn);
        EXPECT_EQ(s.wPortMask[f], 0xFFFF);
        EXPECT_EQ(s.bLocal[f], 0x0F);
    }
    EXPECT_EQ(s.bFlags, 0);
}

TEST(BroadNodeSetting, AccessorsStayInsideTheRecord) {
    BROADNODE_SETTING s;
    s.SetLocalBit(3, kBuzzer, true);
    s.SetMaskBit(kRs232, 15, true);
    s.SetTempMode(kBuzzer, kTempCancelled);
    const BROADNODE_SETTING before = s;
    s.SetLocalBit(4, kVideo, true); // a fifth local port has no byte
    s.SetLocalBit(-1, kVideo, true);
    s.SetMaskBit(kVideo, 16, true);
    s.SetMaskBit(4, 0, true);
    s.SetTempMode(4, kTempOn);
    EXPECT_EQ(s, before);
    EXPECT_FALSE(s.LocalBit(4, kBuzzer));
    EXPECT_FALSE(s.MaskBit(kRs232, 16));
    EXPECT_TRUE(s.LocalBit(3, kBuzzer));
    EXPECT_TRUE(s.MaskBit(kRs232, 15));
    EXPECT_EQ(s.bLocal[3], 0x08);
    EXPECT_EQ(s.wPortMask[kRs232], 0x8000);
}

// A hand-built chain in memory: nodes with the default setting and their packets.
class Chain : public ::testing::Test {
protected:
    Chain() : root(Create()) {
        root->m_bAddressPacket[0] = 1;
        Dress(root.get(), 1, 4);
    }

    static void Dress(CTuningNode* n, uint8_t type, uint8_t ports, bool service = true) {
        n->m_NodeDescX.Prod_Type = type;
        n->m_NodeDescX.bTotal_Sink_Ports = ports;
        if (service)
            n->m_pService = std::make_unique<TNODE_SERVICE>(DefaultHandBuiltService());
    }

    // A node on parent's slot (0..15 a Tx port, 16 the expansion port).
    CTuningNode* Add(CTuningNode* parent, int slot, uint8_t type, uint8_t ports,
                     bool service = true) {
        CTuningNode* n = parent->SetChild(slot, Create());
        n->m_bParentPort = static_cast<uint8_t>(slot);
        EXPECT_EQ(SetChildAddress(parent, static_cast<uint8_t>(slot)), 1);
        Dress(n, type, ports, service);
        return n;
    }

    static BROADNODE_SETTING Setting(const CTuningNode* n) {
        BROADNODE_SETTING s;
        EXPECT_TRUE(ReadNodeSetting(n, &s));
        return s;
    }
    static void Change(CTuningNode* n, const std::function<void(BROADNODE_SETTING&)>& edit) {
        BROADNODE_SETTING s = Setting(n);
        edit(s);
        ASSERT_TRUE(WriteNodeSetting(n, s, false));
    }
    static BROADNODE_SETTING Effective(const CTuningNode* n) {
        BROADNODE_SETTING s;
        EXPECT_TRUE(GetChainEnableBits(&s, n));
        return s;
    }

    std::unique_ptr<CTuningNode> root;
};

TEST_F(Chain, ParentThatBlocksAFunctionOnThePortClearsItBelowThePortCount) {
    CTuningNode* repeater = Add(root.get(), 2, 14, 4);
    Change(root.get(), [](BROADNODE_SETTING& s) { s.SetMaskBit(kVideo, 2, false); });
    const BROADNODE_SETTING own = Setting(repeater);
    const BROADNODE_SETTING real = Effective(repeater);
    EXPECT_EQ(real.wPortMask[kVideo], 0xFFF0); // bits 0..3 below the 4 ports
    for (int l = 0; l < kLocalPortBytes; ++l)
        EXPECT_EQ(real.bLocal[l], 0x0E);
    for (int f : {kAudio, kRs232, kBuzzer})
        EXPECT_EQ(real.wPortMask[f], 0xFFFF);
    EXPECT_EQ(real.bTempModes, own.bTempModes);
    EXPECT_EQ(Setting(repeater), own); // its own setting is left as it was
    // Another port's block does not reach it.
    Change(root.get(), [](BROADNODE_SETTING& s) {
        s.SetMaskBit(kVideo, 2, true);
        s.SetMaskBit(kVideo, 3, false);
    });
    EXPECT_EQ(Effective(repeater), own);
}

TEST_F(Chain, ExpansionLinkTakesTheParentsLocalByteZero) {
    CTuningNode* tx = Add(root.get(), 0, 1, 8);
    CTuningNode* cascaded = Add(tx, kExpansionSlot, 1, 4);
    ASSERT_EQ(cascaded->m_bAddressPacket[0], 2);
    ASSERT_EQ(cascaded->m_bAddressPacket[3], 0x10);
    // The transmitter passes no audio to its expansion port; the root no RS-232 to port 0.
    Change(tx, [](BROADNODE_SETTING& s) {
        s.SetLocalBit(0, kAudio, false);
        s.SetMaskBit(kVideo, 0, false); // a Tx port's bit says nothing of the expansion link
    });
    Change(root.get(), [](BROADNODE_SETTING& s) { s.SetMaskBit(kRs232, 0, false); });
    const BROADNODE_SETTING real = Effective(cascaded);
    EXPECT_EQ(real.wPortMask[kVideo], 0xFFFF);
    EXPECT_EQ(real.wPortMask[kAudio], 0xFFF0);
    EXPECT_EQ(real.wPortMask[kRs232], 0xFFF0);
    EXPECT_EQ(real.wPortMask[kBuzzer], 0xFFFF);
    for (int l = 0; l < kLocalPortBytes; ++l)
        EXPECT_EQ(real.bLocal[l], 0x09);
}

TEST_F(Chain, DeviceOnTheLinkAndItsCascadeHaveNothingAbove) {
    CTuningNode* first = Add(root.get(), kExpansionSlot, 1, 8);
    CTuningNode* second = Add(first, kExpansionSlot, 1, 16);
    Change(root.get(), [](BROADNODE_SETTING& s) {
        s.bLocal[0] = 0;
        s.wPortMask[kVideo] = 0;
    });
    Change(first, [](BROADNODE_SETTING& s) { s.bLocal[0] = 0; });
    EXPECT_EQ(Effective(root.get()), Setting(root.get()));
    EXPECT_EQ(Effective(first), Setting(first));
    EXPECT_EQ(Effective(second), Setting(second));
}

TEST_F(Chain, OnlyTheSixNearestLinksLimitANode) {
    // Expansion hops count as links: root, port 0, three hops, port 0, two hops. The last node
    // has seven links above it, the seventh being the root's port 0.
    CTuningNode* a = Add(root.get(), 0, 1, 4);
    CTuningNode* b = Add(a, kExpansionSlot, 1, 4);
    CTuningNode* c = Add(b, kExpansionSlot, 1, 4);
    CTuningNode* d = Add(c, kExpansionSlot, 1, 4);
    CTuningNode* e = Add(d, 0, 1, 4);
    CTuningNode* f = Add(e, kExpansionSlot, 1, 4);
    CTuningNode* g = Add(f, kExpansionSlot, 1, 4);
    ASSERT_EQ(g->m_bAddressPacket[0], 3);
    ASSERT_EQ(g->m_bAddressPacket[4], 0x20);

    Change(root.get(), [](BROADNODE_SETTING& s) { s.SetMaskBit(kBuzzer, 0, false); });
    EXPECT_FALSE(Effective(f).LocalBit(0, kBuzzer)); // its sixth link
    EXPECT_TRUE(Effective(g).LocalBit(0, kBuzzer));  // its seventh
    EXPECT_EQ(Effective(g), Setting(g));

    Change(a, [](BROADNODE_SETTING& s) { s.SetLocalBit(0, kAudio, false); });
    EXPECT_FALSE(Effective(g).LocalBit(3, kAudio)); // its sixth
    EXPECT_EQ(Effective(g).wPortMask[kAudio], 0xFFF0);
}

TEST_F(Chain, WalkStopsAtAParentWithoutServiceBlock) {
    CTuningNode* bare = Add(root.get(), 1, 14, 4, false);
    CTuningNode* rx = Add(bare, 0, 8, 1);
    Change(root.get(), [](BROADNODE_SETTING& s) { s.wPortMask[kVideo] = 0; });
    EXPECT_EQ(Effective(rx), Setting(rx));
    BROADNODE_SETTING untouched;
    untouched.bFlags = 0x5A;
    EXPECT_FALSE(GetChainEnableBits(&untouched, bare));
    EXPECT_FALSE(GetChainEnableBits(&untouched, nullptr));
    EXPECT_EQ(untouched.bFlags, 0x5A);
}

TEST_F(Chain, SwitchIsCopiedOntoEveryLinkThatHasANodeBelow) {
    CTuningNode* rx = Add(root.get(), 0, 8, 1);
    CTuningNode* display = Add(rx, 0, 17, 0);
    CTuningNode* repeater = Add(root.get(), 1, 14, 4);
    CTuningNode* leaf = Add(repeater, 2, 8, 1);
    CTuningNode* cascaded = Add(root.get(), kExpansionSlot, 1, 4);
    const BROADNODE_SETTING leafBefore = Setting(leaf);

    PropagatePortState(root.get(), kAudio, 0, 0);
    EXPECT_EQ(Setting(root.get()).wPortMask[kAudio], 0xFFFC); // ports 0 and 1, not 2 and 3
    EXPECT_FALSE(Setting(root.get()).LocalBit(0, kAudio));    // the expansion link
    EXPECT_EQ(Setting(root.get()).bLocal[1], 0x0F);
    EXPECT_EQ(Setting(rx).bLocal[0], 0x0D); // a receiver keeps its output in its local byte
    EXPECT_EQ(Setting(rx).wPortMask[kAudio], 0xFFFF);
    EXPECT_EQ(Setting(repeater).wPortMask[kAudio], 0xFFFB);
    EXPECT_EQ(Setting(leaf), leafBefore); // no node below it
    EXPECT_EQ(Setting(cascaded), DecodeBroadNodeSetting(DefaultHandBuiltService().bSetting));
    for (CTuningNode* n : {root.get(), rx, display, repeater, leaf, cascaded})
        EXPECT_EQ(n->m_pService->bFlags & kServiceChanged, 0);

    PropagatePortState(root.get(), kRs232, 1, kTempCancelled);
    EXPECT_EQ(Setting(root.get()).TempMode(kRs232), kTempCancelled);
    EXPECT_EQ(Setting(rx).TempMode(kRs232), kTempCancelled);
    EXPECT_EQ(Setting(repeater).TempMode(kRs232), kTempCancelled);
    EXPECT_EQ(Setting(leaf).TempMode(kRs232), kTempOn);
    EXPECT_EQ(Setting(root.get()).TempMode(kVideo), kTempOn);
}

TEST_F(Chain, ReceiverPortsAboveThreeAreNotWritten) {
    CTuningNode* rx = Add(root.get(), 0, 8, 8);
    Add(rx, 2, 17, 0);
    CTuningNode* far = Add(rx, 5, 14, 1);
    Add(far, 0, 8, 1);
    const TNODE_SERVICE before = *rx->m_pService;

    PropagatePortState(rx, kVideo, 0, 0);
    TNODE_SERVICE expected = before;
    expected.bSetting[kSettingLocalOffset + 2] = 0x0E; // port 2's byte; port 5 has none
    EXPECT_EQ(*rx->m_pService, expected);
    EXPECT_EQ(Setting(far).wPortMask[kVideo], 0xFFFE); // the walk still goes on below it
}

TEST_F(Chain, ChangedBitIsSetByAMarkedWriteAndClearedAlone) {
    EXPECT_FALSE(NodeSettingChanged(root.get()));
    Change(root.get(), [](BROADNODE_SETTING& s) { s.wPortMask[kVideo] = 0x0001; });
    EXPECT_FALSE(NodeSettingChanged(root.get())) << "propagation and syncs leave it";
    BROADNODE_SETTING s = Setting(root.get());
    ASSERT_TRUE(WriteNodeSetting(root.get(), s, true));
    EXPECT_TRUE(NodeSettingChanged(root.get()));

    root->m_pService->bFlags |= 0x80; // a bit the changed bit shares its byte with
    ClearNodeSettingChanged(root.get());
    EXPECT_FALSE(NodeSettingChanged(root.get()));
    EXPECT_EQ(root->m_pService->bFlags, 0x80);
    EXPECT_EQ(Setting(root.get()), s) << "the setting stays as applied";

    CTuningNode* bare = Add(root.get(), 1, 14, 4, false);
    EXPECT_FALSE(NodeSettingChanged(bare));
    ClearNodeSettingChanged(bare);
    EXPECT_EQ(bare->m_pService, nullptr);
    EXPECT_FALSE(NodeSettingChanged(nullptr));
    ClearNodeSettingChanged(nullptr);
}

TEST_F(Chain, LinkWithoutServiceBlockBelowIsNotWritten) {
    Add(root.get(), 3, 14, 4, false);
    PropagatePortState(root.get(), kVideo, 0, 0);
    EXPECT_EQ(Setting(root.get()).wPortMask[kVideo], 0xFFFF);
    PropagatePortState(nullptr, kVideo, 0, 0);
    PropagatePortState(root.get(), 4, 0, 0);
    EXPECT_EQ(Setting(root.get()), DecodeBroadNodeSetting(DefaultHandBuiltService().bSetting));
}

// A detected topology: a matrix on the link; on its output 5 a repeater with a receiver on port
// 2 and a second repeater on port 1, a receiver on that one's port 0; on output 2 a receiver
// with a repeater on its second output. Every block is all zero and every m_bParentPort 0, as
// detection leaves them.
class DetectedChain : public ::testing::Test {
protected:
    DetectedChain() : matrix(Create()) {
        matrix->m_bAddressPacket[0] = 1;
        Dress(matrix.get(), 7, 8);
        rep = Add(matrix.get(), 5, 14, 4);
        rx = Add(rep, 2, 8, 1);
        rep2 = Add(rep, 1, 14, 4);
        rx2 = Add(rep2, 0, 8, 1);
        rxAbove = Add(matrix.get(), 2, 8, 2);
        repBelowRx = Add(rxAbove, 1, 14, 4);
    }
    static void Dress(CTuningNode* n, uint8_t type, uint8_t ports) {
        n->m_NodeDescX.Prod_Type = type;
        n->m_NodeDescX.bTotal_Sink_Ports = ports;
        n->m_pService = std::make_unique<TNODE_SERVICE>();
    }
    static CTuningNode* Add(CTuningNode* parent, int slot, uint8_t type, uint8_t ports) {
        CTuningNode* n = parent->SetChild(slot, Create());
        EXPECT_EQ(SetChildAddress(parent, static_cast<uint8_t>(slot)), 1);
        Dress(n, type, ports);
        return n;
    }

public: // the cases name the nodes
    std::unique_ptr<CTuningNode> matrix;
    CTuningNode* rep = nullptr;
    CTuningNode* rx = nullptr;
    CTuningNode* rep2 = nullptr;
    CTuningNode* rx2 = nullptr;
    CTuningNode* rxAbove = nullptr;
    CTuningNode* repBelowRx = nullptr;
};

// A switch: on a Tx port (a receiver's output) or the local port, of function f.
struct SwitchAt {
    bool tx;
    int f, port;
};

struct WalkCase {
    const char* name;
    // What the console set before: on which node, which switch, to what.
    std::vector<std::tuple<CTuningNode * DetectedChain::*, SwitchAt, int>> set;
    CTuningNode* DetectedChain::*node;
    SwitchAt own;
    int ownState; // what the page shows of it (kSwitchUnknown: not set)
    int effective;
};

// The effective state of a switch of a detected device: only the links the console set limit
// it; a matrix above it and the zeros of the blocks do not.
TEST_F(DetectedChain, OnlyTheLinksTheConsoleSetLimitASwitch) {
    const SwitchAt video0{true, kVideo, 0};
    const WalkCase cases[] = {
        {"a matrix above is no link", {}, &DetectedChain::rep, video0, 1, 1},
        {"an unknown link lets it through", {}, &DetectedChain::rx, video0, 1, 1},
        {"a link set off blocks",
         {{&DetectedChain::rep, {true, kVideo, 2}, 0}},
         &DetectedChain::rx,
         video0,
         1,
         0},
        {"a link set on passes",
         {{&DetectedChain::rep, {true, kVideo, 2}, 1}},
         &DetectedChain::rx,
         video0,
         1,
         1},
        {"the link is the one of the port the node is on",
         {{&DetectedChain::rep, {true, kVideo, 0}, 0}},
         &DetectedChain::rx,
         video0,
         1,
         1},
        {"another function's link",
         {{&DetectedChain::rep, {true, kAudio, 2}, 0}},
         &DetectedChain::rx,
         video0,
         1,
         1},
        {"two links up",
         {{&DetectedChain::rep, {true, kAudio, 1}, 0}},
         &DetectedChain::rx2,
         {true, kAudio, 0},
         1,
         0},
        {"a switch never set stays unknown",
         {},
         &DetectedChain::rx,
         video0,
         kSwitchUnknown,
         kSwitchUnknown},
        {"below a link set off it is known off",
         {{&DetectedChain::rep, {true, kVideo, 2}, 0}},
         &DetectedChain::rx,
         video0,
         kSwitchUnknown,
         0},
        {"a receiver's output set off",
         {{&DetectedChain::rxAbove, {true, kBuzzer, 1}, 0}},
         &DetectedChain::repBelowRx,
         {false, kBuzzer, 0},
         1,
         0},
        {"a receiver's other output",
         {{&DetectedChain::rxAbove, {true, kBuzzer, 0}, 0}},
         &DetectedChain::repBelowRx,
         {true, kBuzzer, 3},
         1,
         1},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (CTuningNode* n : {matrix.get(), rep, rx, rep2, rx2, rxAbove, repBelowRx})
            n->m_SetSwitches.reset();
        for (const auto& [who, at, state] : c.set)
            RememberSetSwitch(this->*who, at.tx, at.f, at.port, state);
        const CTuningNode* n = this->*c.node;
        const uint8_t type = n->m_NodeDescX.Prod_Type;
        KnownSwitches own = NodeSwitches(n, false);
        ASSERT_TRUE(SetKnownSwitch(&own, type, c.own.tx, c.own.f, c.own.port, c.ownState));
        const KnownSwitches real = EffectiveSwitches(own, n, false);
        EXPECT_EQ(KnownSwitch(real, type, c.own.tx, c.own.f, c.own.port), c.effective);
    }
    for (CTuningNode* n : {matrix.get(), rep, rx, rep2, rx2, rxAbove, repBelowRx})
        EXPECT_EQ(*n->m_pService, TNODE_SERVICE{}) << "no block is written";
}

// A detected node's block says nothing of the device, whatever it holds; what the console set
// is kept beside it, and forgotten switch by switch. A hand-built node's setting is all known.
TEST_F(DetectedChain, WhatIsKnownOfANodesSwitches) {
    rep->m_pService->bSetting[10] = 0xFF; // a block an older console wrote
    EXPECT_EQ(NodeSwitches(rep, false), KnownSwitches{});
    RememberSetSwitch(rep, true, kRs232, 3, 1);
    RememberSetSwitch(rep, false, kVideo, 0, 0);
    KnownSwitches known = NodeSwitches(rep, false);
    EXPECT_EQ(KnownSwitch(known, 14, true, kRs232, 3), 1);
    EXPECT_EQ(KnownSwitch(known, 14, false, kVideo, 0), 0);
    EXPECT_EQ(KnownSwitch(known, 14, true, kRs232, 2), kSwitchUnknown);
    RememberSetSwitch(rep, true, kRs232, 3, kSwitchUnknown);
    EXPECT_EQ(KnownSwitch(NodeSwitches(rep, false), 14, true, kRs232, 3), kSwitchUnknown);
    // A receiver's output p and its local port p are one switch.
    RememberSetSwitch(rx, true, kAudio, 0, 1);
    EXPECT_EQ(KnownSwitch(NodeSwitches(rx, false), 8, false, kAudio, 0), 1);

    rep->m_pService = std::make_unique<TNODE_SERVICE>(DefaultHandBuiltService());
    rep->m_pService->bSetting[10] = 0xFE; // video off on port 0
    known = NodeSwitches(rep, true);
    EXPECT_EQ(KnownSwitch(known, 14, true, kVideo, 0), 0);
    EXPECT_EQ(KnownSwitch(known, 14, true, kVideo, 15), 1);
    EXPECT_EQ(KnownSwitch(known, 14, false, kBuzzer, 3), 1);
    EXPECT_EQ(NodeSwitches(nullptr, true), KnownSwitches{});
}

class Retry : public orvtest::text::TextRig, public ::testing::Test {
protected:
    void SetUp() override { StartText(orvtest::Wire::Pipe); }
    void TearDown() override { StopLink(); }
    const uint8_t kRoot[9] = {1, 0, 0x00};
};

TEST_F(Retry, SilentDeviceGetsEveryTryAndAWaitAfterEach) {
    const char flags[4] = {'1', '1', '0', '0'};
    const LinkTiming& t = GetLinkTiming();
    const uint32_t attempt = t.textEscapeWaitMs + ReplyWindowMs();
    text.SetFaults({true, 0, 0, 0});
    const uint32_t start = TickMs();
    EXPECT_EQ(TxtPortControlRetry(kRoot, kTxtX, flags, 2), Err_Failed);
    EXPECT_EQ(TickMs() - start, 2 * (attempt + t.textRetryWaitMs));
    EXPECT_EQ(text.Log().size(), 2u);
    EXPECT_EQ(WrittenText(), "\x1B(00)X=1100\r\x1B(00)X=1100\r");
}

TEST_F(Retry, StopsAtTheFirstCorrectWithoutWaiting) {
    const char flags[4] = {'1', '1', '0', '0'};
    const uint32_t start = TickMs();
    EXPECT_EQ(TxtPortControlRetry(kRoot, kTxtBsX, flags, 2), Err_None);
    EXPECT_EQ(TickMs() - start, GetLinkTiming().textEscapeWaitMs + GetLinkTiming().textLongWaitMs);
    EXPECT_EQ(text.Log().size(), 1u);
}

// The thread that made it is the UI thread.
class ThisThreadIsUi : public UiDispatcher {
public:
    void Post(std::function<void()> fn) override { fn(); }
    bool IsUiThread() const override { return std::this_thread::get_id() == m_ui; }

private:
    std::thread::id m_ui = std::this_thread::get_id();
};

// The wait between tries is a wait of the link: on the UI thread the window keeps painting in it
// (the wait hook runs), as in every other wait of a command sent from a page.
TEST_F(Retry, TheWaitBetweenTriesLetsTheWindowPaint) {
    const char sign[4] = {'+', '1', '1', '1'}; // refused at once
    LinkTiming& t = GetLinkTiming();
    // Only the waits between the tries are long enough for the hook; the tries are short.
    t.textEscapeWaitMs = 1;
    t.textLongWaitMs = 1;
    t.textRetryWaitMs = 300;
    ThisThreadIsUi ui;
    SetUiDispatcher(&ui);
    SetClock(nullptr); // real time: the hook follows the time really waited
    int calls = 0;
    SetLinkWaitHook([&] { ++calls; });
    EXPECT_EQ(TxtPortControlRetry(kRoot, kTxtX, sign, 2), Err_Invalid_Parameter);
    SetLinkWaitHook(nullptr);
    SetUiDispatcher(nullptr);
    EXPECT_EQ(text.Log().size(), 2u);
    EXPECT_GE(calls, 2);
}

TEST_F(Retry, RefusalIsTriedAgainAndNoTriesSendNothing) {
    const char sign[4] = {'+', '1', '1', '1'}; // the device refuses a sign as a switch
    EXPECT_EQ(TxtPortControlRetry(kRoot, kTxtX, sign, 2), Err_Invalid_Parameter);
    EXPECT_EQ(text.Log().size(), 2u);
    ClearWritten();
    const uint32_t start = TickMs();
    EXPECT_EQ(TxtPortControlRetry(kRoot, kTxtX, sign, 0), 0);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(TickMs(), start);
}

} // namespace
