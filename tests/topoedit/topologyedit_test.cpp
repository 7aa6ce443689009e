// Editing a hand-built chain without the tree: the add rule as one table, the sub-branch and
// paste-limit rules, what Add, Remove and Copy do to the nodes, and the parent's port masks.
#include "link/common.h"
#include "tests/support/adddevice.h"
#include "tests/support/casename.h"
#include "topology/core/handbuilt.h"
#include "topology/core/nodetable.h"
#include "topology/core/topologyedit.h"
#include "topology/core/topologyfile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

using namespace orv;

namespace {

using Packet = std::array<uint8_t, 9>;

Packet PacketOf(const CTuningNode* node) {
    Packet p{};
    std::memcpy(p.data(), node->m_bAddressPacket, 9);
    return p;
}

constexpr int kDisplay = 0x1000;

using orvtest::AddDevice;

// Paste without the tree: every rule, then the copy. 0 or the refusal.
int Paste(const CTuningNode* copied, CTuningNode* target) {
    const int r = CheckPasteRule(copied, target);
    if (r < 0)
        return r;
    CopyNode(copied, target, {});
    return 0;
}

// A chain with every place the rules tell apart:
//   root Tx 4-Port {00}: port 0 repeater R1 -> R2 -> R3 -> R4 (layers 2..5), R4's port at layer
//   6 empty; port 1 a 300M Rx with its display; ports 2, 3 empty.
//   root layer: Tx 8-Port at 0x10, Tx 16-Port at 0x20, Tx 4-Port at 0x30 (no expansion port).
//   R1's expansion: Tx 4-Port T1 at hop 1, whose expansion holds Tx 8-Port T2 at hop 2.
class Chain : public ::testing::Test {
protected:
    void SetUp() override {
        root = BuildNewTopology(0);
        ASSERT_NE(root, nullptr);
        ASSERT_GE(AddDevice(root->Child(0), 3), 0);
        r1 = root->Child(0);
        CTuningNode* r = r1;
        for (int i = 0; i < 3; ++i) {
            ASSERT_GE(AddDevice(r->Child(0), 3), 0);
            r = r->Child(0);
        }
        r4 = r;
        ASSERT_GE(AddDevice(root->Child(1), 4), 0);
        rx = root->Child(1);
        ASSERT_GE(AddDevice(root->Child(16), 1), 0);
        ASSERT_GE(AddDevice(root->Child(16)->Child(16), 6), 0);
        ASSERT_GE(AddDevice(root->Child(16)->Child(16)->Child(16), 0), 0);
        ASSERT_GE(AddDevice(r1->Child(16), 0), 0);
        t1 = r1->Child(16);
        // Hop 2 below layer 1: only the paste gets a transmitter there.
        ASSERT_EQ(Paste(root->Child(16), t1->Child(16)), 0);
        t2 = t1->Child(16);
    }

    std::unique_ptr<CTuningNode> root;
    CTuningNode* r1 = nullptr;
    CTuningNode* r4 = nullptr;
    CTuningNode* rx = nullptr;
    CTuningNode* t1 = nullptr;
    CTuningNode* t2 = nullptr;
};

TEST_F(Chain, IsBuiltAsTheRulesSay) {
    EXPECT_EQ(PacketOf(r4->Child(0)), (Packet{6, 0, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(PacketOf(rx->Child(0)), (Packet{3, 0, 0x00, 0x01, 0x00}));
    EXPECT_EQ(rx->Child(0)->m_NodeDescX.Prod_Type, 17);
    CTuningNode* fourth = root->Child(16)->Child(16)->Child(16);
    EXPECT_EQ(PacketOf(fourth), (Packet{1, 0, 0x30}));
    EXPECT_EQ(fourth->Child(16), nullptr) << "the fourth transmitter of the root layer ends it";
    EXPECT_EQ(PacketOf(t1), (Packet{2, 0, 0x00, 0x10}));
    EXPECT_EQ(PacketOf(t2), (Packet{2, 0, 0x00, 0x20}));
    EXPECT_EQ(t2->m_bKXRDeviceType, 1);
    EXPECT_EQ(t2->Child(16), nullptr) << "no expansion port at hop 3 below the root layer";
    EXPECT_NE(t1->Child(16), nullptr);
}

struct RuleCase {
    const char* where;
    int kind;
    int expected;
};
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.where << " kind " << c.kind;
}

class AddRule : public Chain, public ::testing::WithParamInterface<RuleCase> {
protected:
    // The node a case names.
    CTuningNode* Where(const std::string& w) {
        if (w == "root")
            return root.get();
        if (w == "repeater")
            return r1;
        if (w == "root port")
            return root->Child(2);
        if (w == "root layer 0x40")
            return Loose(root->Child(16)->Child(16)->Child(16), 16, {1, 0, 0x40});
        if (w == "repeater expansion")
            return EmptyRepeaterExpansion();
        if (w == "tx port below root layer")
            return t1->Child(0);
        if (w == "hop 2 expansion")
            return t1->Child(16) == t2 ? FreshHop2() : nullptr;
        if (w == "hop 3 expansion")
            return Loose(t2, 16, {2, 0, 0x00, 0x30});
        if (w == "receiver port")
            return rx->Child(0);
        if (w == "layer 6")
            return r4->Child(0);
        return nullptr;
    }
    // An empty node a file written elsewhere could hold, linked by hand.
    CTuningNode* Loose(CTuningNode* parent, int slot, std::initializer_list<uint8_t> packet) {
        auto n = Create();
        std::copy(packet.begin(), packet.end(), n->m_bAddressPacket);
        n->m_bParentPort = static_cast<uint8_t>(slot);
        n->m_NodeDescX.Prod_Type = slot == 16 ? 16 : 0;
        return parent->SetChild(slot, std::move(n));
    }
    // R2's expansion port: an empty one behind a repeater at layer 3.
    CTuningNode* EmptyRepeaterExpansion() { return r1->Child(0)->Child(16); }
    // Remove T2 so its slot (hop 2) is empty again.
    CTuningNode* FreshHop2() {
        t1->SetChild(16, nullptr);
        AddPassiveNode(t1, 16, kPassiveEmptyExpansion);
        return t1->Child(16);
    }
};

TEST_P(AddRule, GivesTheCodeOrTheRow) {
    const RuleCase& c = GetParam();
    CTuningNode* node = Where(c.where);
    ASSERT_NE(node, nullptr) << c.where;
    EXPECT_EQ(CheckAddRule(node, c.kind), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, AddRule,
    ::testing::Values(
        // A node that has no parent or holds a device.
        RuleCase{"root", 0, -11}, RuleCase{"repeater", 4, -11},
        // The root layer: transmitters and displays only, at most four transmitters.
        RuleCase{"root layer 0x40", 0, -15}, RuleCase{"root layer 0x40", kDisplay, -15},
        // A Tx port: repeaters and receivers; a display there is an empty port.
        RuleCase{"root port", 3, 0x1000}, RuleCase{"root port", 4, 0}, RuleCase{"root port", 7, 1},
        RuleCase{"root port", 5, 2}, RuleCase{"root port", kDisplay, 15},
        RuleCase{"root port", 0, -13}, RuleCase{"root port", 6, -13},
        RuleCase{"tx port below root layer", 1, -13}, RuleCase{"tx port below root layer", 5, 2},
        // A repeater's expansion port: transmitters and displays.
        RuleCase{"repeater expansion", 0, 0x1000}, RuleCase{"repeater expansion", 1, 0x1001},
        RuleCase{"repeater expansion", 6, 0x1002}, RuleCase{"repeater expansion", kDisplay, 0},
        RuleCase{"repeater expansion", 3, -12}, RuleCase{"repeater expansion", 7, -12},
        // Below the root layer an expansion chain ends at hop 2: the file holds no more.
        RuleCase{"hop 2 expansion", 1, 0x1001}, RuleCase{"hop 2 expansion", kDisplay, 0},
        RuleCase{"hop 3 expansion", 0, -15}, RuleCase{"hop 3 expansion", kDisplay, -15},
        // A receiver's port holds its display.
        RuleCase{"receiver port", 3, -13}, RuleCase{"receiver port", 4, -13},
        // From layer 6 on only receivers.
        RuleCase{"layer 6", 4, 0}, RuleCase{"layer 6", 7, 1}, RuleCase{"layer 6", 3, -14},
        RuleCase{"layer 6", 0, -14}, RuleCase{"layer 6", kDisplay, -14}),
    [](const auto& info) {
        const int kind = info.param.kind;
        return orvtest::CaseName(info.param.where) +
               (kind == kDisplay ? "_Display" : "_Kind" + std::to_string(kind));
    });

TEST_F(Chain, TheRootLayerTakesTransmittersAndDisplaysOnly) {
    // A fresh chain's expansion port at 0x10.
    auto fresh = BuildNewTopology(1);
    CTuningNode* slot = fresh->Child(16);
    EXPECT_EQ(CheckAddRule(slot, 4), -12);
    EXPECT_EQ(CheckAddRule(slot, 3), -12);
    EXPECT_EQ(CheckAddRule(slot, 0), 0x1000);
    EXPECT_EQ(CheckAddRule(slot, kDisplay), 0);
}

TEST(AddRuleMessage, NamesTheKindAndTheParentsProductCode) {
    auto root = BuildNewTopology(1);
    EXPECT_EQ(AddRuleMessage(-12, 4, root.get()),
              "Error !\r\nCan't add device 300M Rx to KXR48's expanded port.");
    EXPECT_EQ(AddRuleMessage(-13, 0, root.get()),
              "Error !\r\nCan't add device Tx  4-Port to KXR48's Tx port.");
    EXPECT_EQ(AddRuleMessage(-13, kDisplay, root.get()),
              "Error !\r\nCan't add device Display to KXR48's Tx port.");
    EXPECT_EQ(AddRuleMessage(-15, 0, root.get()),
              "Error !\r\nExpand over 4 Splitters on the root layer.");
    EXPECT_EQ(AddRuleMessage(-14, 3, nullptr), "Error !\r\nExtend over 4 Repeaters.");
    EXPECT_EQ(AddRuleMessage(-11, 3, nullptr), "Error !\r\nThe destination Node is not empty.");
}

TEST_F(Chain, AddMakesTheDevicesPorts) {
    // A receiver gets one display, a repeater one empty port and an empty expansion port.
    EXPECT_EQ(rx->m_bKXRDeviceType, 4);
    EXPECT_EQ(rx->m_NodeDescX.Prod_Type, 8);
    EXPECT_EQ(rx->Child(0)->m_NodeDescX.Prod_Type, 17);
    EXPECT_EQ(rx->Child(16), nullptr);
    EXPECT_EQ(r1->Child(0)->m_NodeDescX.Prod_Type, 14);
    EXPECT_EQ(r4->Child(0)->m_NodeDescX.Prod_Type, 0);
    EXPECT_EQ(r4->Child(16)->m_NodeDescX.Prod_Type, 16);
    EXPECT_EQ(PacketOf(r4->Child(16)), (Packet{5, 0, 0x00, 0x00, 0x00, 0x00, 0x10}));
    // A new device's service block.
    TNODE_SERVICE fresh = DefaultHandBuiltService();
    EXPECT_EQ(*rx->m_pService, fresh);
}

TEST_F(Chain, ADisplayOnATxPortIsAnEmptyPortOfNoKind) {
    CTuningNode* port = root->Child(2);
    ASSERT_EQ(AddDevice(port, kDisplay), 15);
    EXPECT_EQ(port->m_bKXRDeviceType, kKindNone) << "not the Tx 4-Port that 0x1000 would give";
    EXPECT_EQ(port->m_NodeDescX, NodeDescriptor{});
    // A display on an expansion port.
    CTuningNode* slot = r1->Child(0)->Child(16);
    ASSERT_EQ(AddDevice(slot, kDisplay), 0);
    EXPECT_EQ(slot->m_NodeDescX.Prod_Type, 17);
    EXPECT_EQ(slot->m_bKXRDeviceType, kKindNone);
}

TEST_F(Chain, RemoveLeavesAnEmptyPortOfItsSlot) {
    // The tree deletes the children first; the node then is an empty port again.
    rx->SetChild(0, nullptr);
    MakeEmptyPort(rx);
    EXPECT_EQ(rx->m_NodeDescX.Prod_Type, 0);
    EXPECT_EQ(rx->m_bKXRDeviceType, kKindNone);
    EXPECT_EQ(PacketOf(rx), (Packet{2, 0, 0x00, 0x01}));
    EXPECT_EQ(*rx->m_pService, TNODE_SERVICE{});
    t2->SetChild(0, nullptr);
    MakeEmptyPort(t2);
    EXPECT_EQ(t2->m_NodeDescX.Prod_Type, 16);
    EXPECT_EQ(PacketOf(t2), (Packet{2, 0, 0x00, 0x20}));
}

// What is not an empty port takes no paste, and the refusal says why: a device or the root is
// not empty, a receiver's display is a receiver's port.
TEST_F(Chain, PasteOntoWhatIsNotAnEmptyPortNamesWhy) {
    ASSERT_GE(AddDevice(r4->Child(0), 4), 0); // a receiver at layer 6, its display at layer 7
    CTuningNode* deepDisplay = r4->Child(0)->Child(0);
    CTuningNode* r2Expansion = r1->Child(0)->Child(16);
    ASSERT_GE(AddDevice(r2Expansion, kDisplay), 0); // a display on a repeater's expansion port
    const CTuningNode* tx8 = root->Child(16);
    struct Case {
        const char* name;
        const CTuningNode* copied;
        CTuningNode* target;
        int expected;
    } cases[] = {
        {"root", rx, root.get(), -11},
        {"a device", rx, r1, -11},
        {"a receiver's display", rx, rx->Child(0), -13},
        {"a receiver's display where receivers may go", rx, deepDisplay, -13},
        {"a display on an expansion port", tx8, r2Expansion, -11},
        {"an empty port", rx, root->Child(2), 0},
    };
    for (const Case& c : cases) {
        const uint8_t kind = c.target->m_bKXRDeviceType;
        const uint8_t type = c.target->m_NodeDescX.Prod_Type;
        EXPECT_EQ(Paste(c.copied, c.target), c.expected) << c.name;
        if (c.expected < 0) {
            EXPECT_EQ(c.target->m_bKXRDeviceType, kind) << c.name;
            EXPECT_EQ(c.target->m_NodeDescX.Prod_Type, type) << c.name;
        }
    }
    EXPECT_EQ(root->Child(2)->m_bKXRDeviceType, 4);
}

TEST_F(Chain, SubBranchRule) {
    CTuningNode* second = root->Child(16);
    // Inside the copied branch.
    EXPECT_EQ(CheckSubBranchRule(root.get(), r4->Child(0)), -17);
    EXPECT_EQ(CheckSubBranchRule(r1, t1->Child(2)), -17);
    EXPECT_EQ(CheckSubBranchRule(second, second->Child(3)), -17);
    // The cascade of the root layer is not part of a branch.
    EXPECT_EQ(CheckSubBranchRule(second, second->Child(16)), 0);
    EXPECT_EQ(CheckSubBranchRule(second, second->Child(16)->Child(5)), 0);
    // Elsewhere.
    EXPECT_EQ(CheckSubBranchRule(t1, root->Child(2)), 0);
    EXPECT_EQ(CheckSubBranchRule(rx, r4->Child(0)), 0);
}

TEST_F(Chain, APasteThatWouldDropADeviceBeyondTheHopLimitIsRefusedWhole) {
    // T1 carries T2 on its expansion port; pasted at hop 2, T2 would land at hop 3.
    CTuningNode* r2exp = r1->Child(0)->Child(16);
    ASSERT_GE(AddDevice(r2exp, 0), 0); // a Tx 4-Port at hop 1 behind R2
    CTuningNode* hop2 = r2exp->Child(16);
    ASSERT_NE(hop2, nullptr);
    EXPECT_EQ(CheckAddRule(hop2, t1->m_bKXRDeviceType), 0x1000);
    EXPECT_EQ(CheckPasteLimit(t1, hop2), -15);
    EXPECT_EQ(Paste(t1, hop2), -15);
    EXPECT_EQ(hop2->m_bKXRDeviceType, kKindNone) << "nothing pasted";
    EXPECT_EQ(hop2->Child(0), nullptr);
    // T2 alone fits there, and T1 fits at hop 1.
    EXPECT_EQ(Paste(t2, hop2), 0);
    EXPECT_EQ(hop2->m_bKXRDeviceType, 1);
    EXPECT_EQ(hop2->Child(16), nullptr);
    // A root-layer transmitter takes no cascade along: it fits anywhere its kind is allowed.
    CTuningNode* r3exp = r1->Child(0)->Child(0)->Child(16);
    EXPECT_EQ(CheckPasteLimit(root->Child(16), r3exp), 0);
}

TEST_F(Chain, ABranchBeyondTheRootLayersFourthTransmitterIsRefused) {
    // T1 with T2 behind it, pasted at 0x30 of a fresh root layer: T2 would be a fifth.
    auto other = BuildNewTopology(0);
    ASSERT_GE(AddDevice(other->Child(16), 0), 0);
    ASSERT_GE(AddDevice(other->Child(16)->Child(16), 0), 0);
    CTuningNode* fourth = other->Child(16)->Child(16)->Child(16);
    EXPECT_EQ(PacketOf(fourth), (Packet{1, 0, 0x30}));
    EXPECT_EQ(Paste(t1, fourth), -15);
    EXPECT_EQ(Paste(t2, fourth), 0);
}

TEST_F(Chain, CopyTakesTheBranchWithItsNamesButNotItsGroup) {
    // R2 (with R3, R4 and their ports) gets an alias, an icon and a group byte.
    CTuningNode* r2 = r1->Child(0);
    r2->m_pService->bIcon = 7;
    r2->m_pService->szAlias[0] = u'A';
    r2->m_pService->bSetting[5] = 0x42;
    r2->m_bGroupNo = 0x83;
    ASSERT_GE(AddDevice(r2->Child(0)->Child(0)->Child(0), 5), 0); // a receiver at layer 6
    // Onto root port 2: R2 at layer 2, R3 at 3, R4 at 4, the receiver at 5 with its display.
    CTuningNode* target = root->Child(2);
    ASSERT_EQ(Paste(r2, target), 0);
    EXPECT_EQ(target->m_bKXRDeviceType, 3);
    EXPECT_EQ(target->m_pService->bIcon, 7);
    EXPECT_EQ(target->m_pService->szAlias[0], u'A');
    EXPECT_EQ(target->m_pService->bSetting[5], 0x42);
    EXPECT_EQ(target->m_bGroupNo, 0) << "membership is not copied";
    EXPECT_EQ(PacketOf(target), (Packet{2, 0, 0x00, 0x02}));
    CTuningNode* rxCopy = target->Child(0)->Child(0)->Child(0);
    ASSERT_NE(rxCopy, nullptr);
    EXPECT_EQ(rxCopy->m_bKXRDeviceType, 5);
    EXPECT_EQ(PacketOf(rxCopy), (Packet{5, 0, 0x00, 0x02, 0x00, 0x00, 0x00}));
    ASSERT_NE(rxCopy->Child(0), nullptr);
    EXPECT_EQ(rxCopy->Child(0)->m_NodeDescX.Prod_Type, 17) << "displays come back as displays";
    EXPECT_EQ(target->Child(16)->m_NodeDescX.Prod_Type, 16);
}

TEST_F(Chain, ARepeaterThatWouldStandAtLayer6IsLeftOutAndItsSiblingsCopied) {
    // R3 carries R4 (a repeater) and an empty expansion port. Pasted at layer 5, R4 would be
    // at layer 6: it stays an empty port.
    CTuningNode* r3 = r1->Child(0)->Child(0);
    // A free Tx port at layer 5: R2 -> Tx (hop 1) -> a repeater on its port 0 at layer 4.
    CTuningNode* r2exp = r1->Child(0)->Child(16);
    ASSERT_GE(AddDevice(r2exp, 1), 0);
    ASSERT_GE(AddDevice(r2exp->Child(0), 3), 0);
    CTuningNode* at5 = r2exp->Child(0)->Child(0);
    ASSERT_EQ(at5->m_bAddressPacket[0], 5);
    ASSERT_EQ(Paste(r3, at5), 0);
    EXPECT_EQ(at5->m_bKXRDeviceType, 3);
    ASSERT_NE(at5->Child(0), nullptr);
    EXPECT_EQ(at5->Child(0)->m_bKXRDeviceType, kKindNone) << "no repeater at layer 6";
    EXPECT_EQ(at5->Child(0)->m_NodeDescX.Prod_Type, 0);
}

TEST(ParentPortMask, EnablesThePortTheDeviceHangsOn) {
    auto root = BuildNewTopology(6);
    for (int offset = 10; offset < 18; ++offset)
        root->m_pService->bSetting[offset] = 0;
    root->m_pService->bSetting[18] = 0;
    CTuningNode* port9 = root->Child(9);
    SetParentPortMask(port9);
    const uint8_t* s = root->m_pService->bSetting;
    // Service bytes 12..17 are setting bytes 10..15: video, audio and RS-232, port 9 = bit 1 of
    // the high byte; the buzzer mask (16, 17) is left.
    EXPECT_EQ(s[10], 0);
    EXPECT_EQ(s[11], 0x02);
    EXPECT_EQ(s[13], 0x02);
    EXPECT_EQ(s[15], 0x02);
    EXPECT_EQ(s[16], 0);
    EXPECT_EQ(s[17], 0);
    EXPECT_EQ(s[18], 0);
    SetParentPortMask(root->Child(16));
    EXPECT_EQ(s[18], 0x07);
    // No parent: nothing.
    SetParentPortMask(root.get());
}

} // namespace
