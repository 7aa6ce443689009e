// A new hand-built topology for each root kind, the passive-node maker and the build from the
// node table.
#include "session/progress.h"
#include "topology/core/handbuilt.h"
#include "topology/core/nodetable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

using namespace orv;

namespace {

using Packet = std::array<uint8_t, 9>;

// Returns all nine bytes, so a comparison with a short literal such as Packet{1, 0, 0x00} also
// requires the remaining six to be zero.
Packet PacketOf(const CTuningNode& node) {
    Packet p;
    std::memcpy(p.data(), node.m_bAddressPacket, 9);
    return p;
}

// The 72 service bytes every hand-built node starts with: 0x55, four 0xFFFF masks, four 0x0F.
std::array<uint8_t, 72> DefaultServiceBytes() {
    std::array<uint8_t, 72> b{};
    b[2] = 0x55;
    for (int i = 12; i < 20; ++i)
        b[i] = 0xFF;
    for (int i = 20; i < 24; ++i)
        b[i] = 0x0F;
    return b;
}

// A failed ASSERT here returns from this helper only and the calling test runs on, so `what` has
// to tell which node was at fault.
void ExpectDefaultService(const CTuningNode& node, const std::string& what) {
    ASSERT_NE(node.m_pService, nullptr) << what;
    std::array<uint8_t, 72> b{};
    ASSERT_TRUE(EncodeService(*node.m_pService, b.data(), b.size()));
    EXPECT_EQ(b, DefaultServiceBytes()) << what;
}

// `ports` is both the expected bTotal_Sink_Ports and the number of child slots that must be
// filled; `expansion` tells whether kExpansionSlot is filled too.
struct RootCase {
    uint8_t kind;
    const char* code;
    int ports;
    bool expansion;
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of RootCase.
void PrintTo(const RootCase& c, std::ostream* os) {
    *os << "kind " << int(c.kind);
}

class NewTopology : public ::testing::TestWithParam<RootCase> {};

TEST_P(NewTopology, RootWithItsEmptyPortsAndExpansionPort) {
    const RootCase& c = GetParam();
    // The node counter is shared by all tests, and the exact totals checked below hold only if it
    // starts from zero.
    ResetTNodeCount();
    std::unique_ptr<CTuningNode> root = BuildNewTopology(c.kind);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(PacketOf(*root), (Packet{1, 0, 0x00}));
    EXPECT_EQ(root->m_pParent, nullptr);
    EXPECT_EQ(root->m_bKXRDeviceType, c.kind);
    // The length is passed explicitly, so the comparison does not depend on a terminator after the
    // five characters.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(root->m_NodeDescX.Product_Code), 5),
              c.code);
    EXPECT_EQ(root->m_NodeDescX.Prod_Type, 1);
    EXPECT_EQ(root->m_NodeDescX.bTotal_Sink_Ports, c.ports);
    EXPECT_EQ(root->m_bGroupNo, 0);
    ExpectDefaultService(*root, "root");

    // Runs over all 16 slots whatever the kind: with one port, slot 0 must hold a node and slots 1
    // to 15 must be null.
    for (int j = 0; j < 16; ++j) {
        CTuningNode* port = root->Child(j);
        if (j >= c.ports) {
            EXPECT_EQ(port, nullptr) << j;
            continue;
        }
        ASSERT_NE(port, nullptr) << j;
        // A port child lies one layer deeper: the count in byte 0 goes from 1 to 2 and the port
        // number goes into the next free byte, so port 3 is {2, 0, 0, 3}.
        EXPECT_EQ(PacketOf(*port), (Packet{2, 0, 0x00, static_cast<uint8_t>(j)})) << j;
        EXPECT_EQ(port->m_pParent, root.get());
        EXPECT_EQ(port->m_bParentPort, j);
        EXPECT_EQ(port->m_bKXRDeviceType, kKindNone);
        EXPECT_EQ(port->m_NodeDescX, NodeDescriptor{}) << "an empty port is all zero";
        ExpectDefaultService(*port, "port " + std::to_string(j));
        for (int slot = 0; slot < kChildSlots; ++slot)
            EXPECT_EQ(port->Child(slot), nullptr);
    }
    CTuningNode* exp = root->Child(kExpansionSlot);
    if (!c.expansion) {
        EXPECT_EQ(exp, nullptr);
    } else {
        ASSERT_NE(exp, nullptr);
        // The expansion node stays on the root's layer. Byte 0 is still 1, and the hop is counted
        // in the high nibble of the layer byte: 0x00 becomes 0x10.
        EXPECT_EQ(PacketOf(*exp), (Packet{1, 0, 0x10}));
        EXPECT_EQ(exp->m_bParentPort, kExpansionSlot);
        EXPECT_EQ(exp->m_NodeDescX.Prod_Type, 16);
        EXPECT_EQ(exp->m_bKXRDeviceType, kKindNone);
        ExpectDefaultService(*exp, "expansion");
    }
    // Root, ports and expansion node: 1 + 4 + 1 = 6 for KXR47, but 1 + 1 = 2 for KXR37, which has
    // no expansion port.
    EXPECT_EQ(TNodeCount(), 1u + c.ports + (c.expansion ? 1 : 0));

    // The table holds the one entry: parent 0, no children, the kind.
    EXPECT_EQ(g_wTreeBuffCount, 1);
    EXPECT_EQ(Tree_Buff[0][0], 0);
    // The kind sits in the low nibble and the expansion type in the high one, 15 when fresh; kind
    // 6 gives 0xF6.
    EXPECT_EQ(Tree_Buff[0][kEntryKindByte], 0xF0 | c.kind);
    for (int i = 1; i < kEntryKindByte; ++i)
        EXPECT_EQ(Tree_Buff[0][i], 0xFF) << i;
    for (int i = 0; i < kTreeBuffEntrySize; ++i)
        EXPECT_EQ(Tree_Buff[1][i], 0xFF) << i;
    // The root owns its subtree, so this frees the ports and the expansion node as well; `exp`
    // dangles from here on.
    root.reset();
    EXPECT_EQ(TNodeCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(RootKinds, NewTopology,
                         ::testing::Values(RootCase{0, "KXR47", 4, true},
                                           RootCase{1, "KXR48", 8, true},
                                           RootCase{2, "KXR37", 1, false},
                                           RootCase{6, "KXR49", 16, true}),
                         [](const auto& info) { return std::string(info.param.code); });

// Kinds 3, 4, 5 and 7 have descriptors but not of product type 1, and 8 and 15 have none; each
// must give null, not a partial tree.
TEST(NewTopologyEdges, OnlyATransmitterStartsATopology) {
    for (uint8_t kind : {3, 4, 5, 7, 8, 15})
        EXPECT_EQ(BuildNewTopology(kind), nullptr) << int(kind);
}

class FakeBar : public IJobReport {
public:
    void Progress(int) override { ++calls; }
    void Status(const std::string&) override {}
    void Message(const std::string&, MsgIcon, const std::string&) override {}
    int calls = 0;
};

TEST(NewTopologyEdges, ACallerThatShowsProgressGetsTwoStepsPerNode) {
    // Declared before `progress`, which is given its address, so that it is destroyed after it.
    FakeBar bar;
    ProgressSteps progress(&bar);
    auto node = Create();
    node->m_bAddressPacket[0] = 1;
    int count = 0;
    EXPECT_EQ(BuildNodeFromTreeBuff(node.get(), 0, 0, &count, &progress), kBuildOk);
    EXPECT_EQ(bar.calls, 2);
    EXPECT_EQ(progress.Pos(), 2u);
    EXPECT_EQ(count, 1);
}

TEST(BuildFromTable, NoDescriptorNoServiceBlock) {
    auto node = Create();
    node->m_bAddressPacket[0] = 1;
    node->m_pService = std::make_unique<TNODE_SERVICE>();
    node->SetChild(2, Create());
    // Starts at 5, not 0, so that a reset would show up as well as an increment.
    int count = 5;
    // The refusal still changes the node: the old service block and the child in slot 2 are
    // dropped and the parent port is set. Only the count is left alone.
    EXPECT_EQ(BuildNodeFromTreeBuff(node.get(), kCodeNothing, 3, &count), kBuildNoDescriptor);
    EXPECT_EQ(node->m_pService, nullptr);
    EXPECT_EQ(node->Child(2), nullptr);
    EXPECT_EQ(node->m_bParentPort, 3);
    EXPECT_EQ(count, 5);
}

TEST(BuildFromTable, PassiveTypesComeFromTheEntry) {
    ResetTreeBuff();
    NodeTableInitEntry(Tree_Buff[0], 0);
    Tree_Buff[0][18] = 0x2F;                 // port 1: type 2 (a 100M Rx)
    Tree_Buff[0][kEntryKindByte] = 0xC0 | 0; // expansion type 0: a display
    // Filling an entry does not put it in use; a code at or beyond this count gives an all-zero
    // descriptor.
    g_wTreeBuffCount = 1;
    auto node = Create();
    node->m_bAddressPacket[0] = 1;
    ASSERT_EQ(BuildNodeFromTreeBuff(node.get(), 0, 0, nullptr), kBuildOk);
    EXPECT_EQ(node->Child(0)->m_NodeDescX.Prod_Type, 0);
    EXPECT_EQ(node->Child(1)->m_NodeDescX.Prod_Type, 8);
    EXPECT_EQ(node->Child(1)->m_bKXRDeviceType, kKindNone); // passive: no kind of its own
    EXPECT_EQ(node->Child(kExpansionSlot)->m_NodeDescX.Prod_Type, 17);
}

// When `result` is 0, `child` and `prodType` are not looked at. `code` lacks the slot bit of the
// full descriptor codes: 3 on slot 16 gives type 16, as 0x4003 does.
struct PassiveCase {
    const char* name;
    Packet parent;
    int port;
    uint16_t code;
    int result;
    Packet child;
    uint8_t prodType;
};
void PrintTo(const PassiveCase& c, std::ostream* os) {
    *os << c.name;
}

class Passive : public ::testing::TestWithParam<PassiveCase> {};

TEST_P(Passive, MakesTheNodeOrNothing) {
    const PassiveCase& c = GetParam();
    ResetTNodeCount();
    auto parent = Create();
    std::memcpy(parent->m_bAddressPacket, c.parent.data(), 9);
    EXPECT_EQ(AddPassiveNode(parent.get(), c.port, c.code), c.result);
    CTuningNode* child = parent->Child(c.port);
    if (!c.result) {
        EXPECT_EQ(child, nullptr);
        // Only the parent is counted, so a refused call leaves no stray node behind.
        EXPECT_EQ(TNodeCount(), 1u);
        return;
    }
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->m_pParent, parent.get());
    EXPECT_EQ(child->m_bParentPort, c.port);
    // With n layers, a port child gets its number at byte 2 + n, while an expansion child adds
    // 0x10 to byte 1 + n. Six layers put the new port at byte 8, the last of the packet; {3, 0, 0,
    // 2, 0x05} becomes {3, 0, 0, 2, 0x15}.
    EXPECT_EQ(PacketOf(*child), c.child);
    EXPECT_EQ(child->m_NodeDescX.Prod_Type, c.prodType);
    EXPECT_EQ(child->m_bKXRDeviceType, kKindNone);
    ExpectDefaultService(*child, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, Passive,
    ::testing::Values(
        PassiveCase{"EmptyTxPort", {1, 0, 0x00}, 3, 15, 1, {2, 0, 0x00, 0x03}, 0},
        PassiveCase{"DisplayOnTxPort", {2, 0, 0x00, 0x01}, 0, 0x1001, 1, {3, 0, 0, 1, 0}, 17},
        PassiveCase{"EmptyExpansion", {1, 0, 0x00}, 16, 3, 1, {1, 0, 0x10}, 16},
        PassiveCase{"ThirdHop", {1, 0, 0x20}, 16, 3, 1, {1, 0, 0x30}, 16},
        PassiveCase{"DeepExpansion", {3, 0, 0, 2, 0x05}, 16, 0, 1, {3, 0, 0, 2, 0x15}, 17},
        PassiveCase{"SixLayersGetASeventh",
                    {6, 0, 0, 1, 2, 3, 4, 5},
                    15,
                    15,
                    1,
                    {7, 0, 0, 1, 2, 3, 4, 5, 15},
                    0},
        // No fourth hop: its address would wrap onto the chain's own.
        PassiveCase{"NoFourthHop", {1, 0, 0x30}, 16, 3, 0, {}, 0},
        PassiveCase{"NoFourthHopDeep", {2, 0, 0, 0x32}, 16, 3, 0, {}, 0},
        PassiveCase{"SevenLayersNoPort", {7, 0, 0, 1, 2, 3, 4, 5, 6}, 0, 15, 0, {}, 0},
        PassiveCase{"SevenLayersNoExpansion", {7, 0, 0, 1, 2, 3, 4, 5, 6}, 16, 3, 0, {}, 0},
        PassiveCase{"NoLayers", {0, 0, 0}, 0, 15, 0, {}, 0},
        PassiveCase{"SlotOutOfRange", {1, 0, 0}, 17, 15, 0, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PassiveEdges, NoParentOrATakenSlot) {
    EXPECT_EQ(AddPassiveNode(nullptr, 0, 15), 0);
    auto parent = Create();
    // Needed because a parent with a layer count of 0 is refused, as the NoLayers row shows.
    parent->m_bAddressPacket[0] = 1;
    ASSERT_EQ(AddPassiveNode(parent.get(), 2, 15), 1);
    CTuningNode* first = parent->Child(2);
    // A different code from the first call, so a replaced node would show type 17 instead of 0.
    EXPECT_EQ(AddPassiveNode(parent.get(), 2, 0x1001), 0);
    EXPECT_EQ(parent->Child(2), first); // the node there is kept, not freed
    EXPECT_EQ(first->m_NodeDescX.Prod_Type, 0);
}

} // namespace
