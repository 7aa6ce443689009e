/*
 * Checks the tuning node tree and its helpers: ownership and node counting, address packets, name
 * and image tables, and the service block's bytes. A parent owns its children by slot, with ports
 * in 0 to 15 and the expansion child in 16, and a child holds a plain pointer back. An address
 * goes down the tree, as SetChildAddress derives a child's packet from its parent's, so parents
 * must be addressed first; FindParentByAddress walks the same bytes back to a node and a slot. The
 * count is process-wide, so a test expecting fixed counts resets it first.
 */
#include "topology/core/node.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

using namespace orv;
using Packet = std::array<uint8_t, 9>;

namespace {

// Copies the node's raw array into a std::array, which compares by value; two raw arrays would
// compare as pointers.
Packet PacketOf(const CTuningNode& node) {
    Packet p;
    std::memcpy(p.data(), node.m_bAddressPacket, 9);
    return p;
}

// Writes the packet unchecked, so a test can plant an address that SetChildAddress would refuse to
// build, such as one with no layers.
void SetPacket(CTuningNode& node, const Packet& p) {
    std::memcpy(node.m_bAddressPacket, p.data(), 9);
}

TEST(TuningNode, CreateGivesAZeroNodeOfNoKindAndCountsIt) {
    // The counter outlives a single test, so without the reset the fixed numbers below would
    // depend on what ran before.
    ResetTNodeCount();
    {
        // The inner scope destroys this root before the last check, which must then see the count
        // fall from 3 to 0.
        auto node = Create();
        EXPECT_EQ(TNodeCount(), 1u);
        EXPECT_EQ(node->m_hItem, 0u);
        EXPECT_EQ(node->m_pParent, nullptr);
        EXPECT_EQ(PacketOf(*node), Packet{});
        EXPECT_EQ(node->m_NodeDescX, NodeDescriptor{});
        EXPECT_EQ(node->m_pService, nullptr);
        EXPECT_EQ(node->m_bGroupNo, 0); // no member bit
        EXPECT_EQ(node->m_bKXRDeviceType, kKindNone);
        EXPECT_EQ(node->m_bParentPort, 0);
        for (int slot = 0; slot < kChildSlots; ++slot)
            EXPECT_EQ(node->Child(slot), nullptr);

        // A branch leaves the count as a whole.
        CTuningNode* child = node->SetChild(3, Create());
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->m_pParent, node.get());
        child->SetChild(kExpansionSlot, Create());
        EXPECT_EQ(TNodeCount(), 3u);
        // Slot 17 is one past the expansion slot. SetChild takes the node by value, so a refused
        // one dies with the call: the count goes to 4 and back to 3.
        EXPECT_EQ(node->SetChild(17, Create()), nullptr); // freed, not stored
        EXPECT_EQ(TNodeCount(), 3u);
    }
    EXPECT_EQ(TNodeCount(), 0u);
}

TEST(TuningNode, ReleaseChildHandsOverOwnership) {
    auto root = Create();
    root->SetChild(2, Create());
    std::unique_ptr<CTuningNode> child = root->ReleaseChild(2);
    ASSERT_NE(child, nullptr);
    // The back pointer must be cleared, since the released child may now outlive its old parent.
    EXPECT_EQ(child->m_pParent, nullptr);
    EXPECT_EQ(root->Child(2), nullptr);
    // A slot out of range answers null, the same as an empty slot, and does not index the child
    // array.
    EXPECT_EQ(root->ReleaseChild(-1), nullptr);
}

TEST(TuningNode, SinkPortSlotsAreClampedTo16) {
    NodeDescriptor d;
    // The descriptor's byte can say up to 255, but a node has 16 port slots. The clamp keeps a
    // loop over the ports from reaching slot 16, where the expansion child hangs.
    d.bTotal_Sink_Ports = 4;
    EXPECT_EQ(SinkPortSlots(d), 4);
    d.bTotal_Sink_Ports = 16;
    EXPECT_EQ(SinkPortSlots(d), 16);
    d.bTotal_Sink_Ports = 200;
    EXPECT_EQ(SinkPortSlots(d), 16);
}

// The slots say where a child is: a detected child's parent port is 0 on whatever port it hangs.
TEST(TuningNode, SlotInParentIsTheSlotThatHoldsTheChild) {
    auto root = Create();
    CTuningNode* onFive = root->SetChild(5, Create());
    CTuningNode* onZero = root->SetChild(0, Create());
    CTuningNode* behind = root->SetChild(kExpansionSlot, Create());
    // SetChild does not write the parent port, so it is set by hand here; the child in slot 5
    // still says 0, just like the one in slot 0.
    behind->m_bParentPort = kExpansionSlot;
    auto stranger = Create();
    EXPECT_EQ(onFive->m_bParentPort, 0);
    EXPECT_EQ(SlotInParent(*root, onFive), 5);
    EXPECT_EQ(SlotInParent(*root, onZero), 0);
    EXPECT_EQ(SlotInParent(*root, behind), kExpansionSlot);
    // The answer for a node that is no child has to be -1, because 0 is a valid slot.
    EXPECT_EQ(SlotInParent(*root, stranger.get()), -1);
    // Empty slots hold null too, so a bare pointer search would match slot 1 here. Null must be
    // turned away before the search.
    EXPECT_EQ(SlotInParent(*root, nullptr), -1);
}

// One call of SetChildAddress. Packets written with fewer than nine bytes are filled up with
// zeros, so the comparison also covers the layers not in use.
struct ChildAddressCase {
    const char* name;
    Packet parent;
    uint8_t slot;
    int result;
    Packet child; // expected; for result 0 the child keeps its old packet
};
// gtest finds this overload by the argument's namespace and prints the case's name in place of its
// raw bytes.
void PrintTo(const ChildAddressCase& c, std::ostream* os) {
    *os << c.name;
}

class ChildAddress : public ::testing::TestWithParam<ChildAddressCase> {};

// The child must hang in its slot before the call, since SetChildAddress gets just the parent and
// the slot number. The packet of nines matches no expected result, so a refused call that wrote
// even one byte would show.
TEST_P(ChildAddress, FollowsTheLayerRules) {
    const ChildAddressCase& c = GetParam();
    auto parent = Create();
    SetPacket(*parent, c.parent);
    const Packet old{9, 9, 9, 9, 9, 9, 9, 9, 9};
    CTuningNode* child = parent->SetChild(c.slot, Create());
    SetPacket(*child, old);
    EXPECT_EQ(SetChildAddress(parent.get(), c.slot), c.result);
    EXPECT_EQ(PacketOf(*child), c.result ? c.child : old);
}

// Byte 0 counts the layers and the layers start at byte 2, each with hops in the high four bits
// and the port in the low four. A port child adds a layer: {1,0,00} with slot 3 gives {2,0,00,03}.
// An expansion child adds 0x10 to the last layer: 05 becomes 15. Hops stop at 3, and layers at 7,
// where the nine bytes are full; a node at layer 7 gets no expansion child either, though that
// would need no new byte.
INSTANTIATE_TEST_SUITE_P(
    Packets, ChildAddress,
    ::testing::Values(
        ChildAddressCase{"RootPort3", {1, 0, 0x00}, 3, 1, {2, 0, 0x00, 0x03}},
        ChildAddressCase{"RootExpansion", {1, 0, 0x00}, 16, 1, {1, 0, 0x10}},
        ChildAddressCase{"SecondHop", {1, 0, 0x10}, 16, 1, {1, 0, 0x20}},
        ChildAddressCase{"NoFourthHop", {1, 0, 0x30}, 16, 0, {}},
        ChildAddressCase{
            "ExpansionOfThreeLayers", {3, 0, 0x00, 0x02, 0x05}, 16, 1, {3, 0, 0x00, 0x02, 0x15}},
        ChildAddressCase{
            "PortAfterHop", {3, 0, 0x00, 0x02, 0x15}, 4, 1, {4, 0, 0x00, 0x02, 0x15, 0x04}},
        ChildAddressCase{"SixLayersGetSeventh",
                         {6, 0, 0x00, 1, 2, 3, 4, 5},
                         15,
                         1,
                         {7, 0, 0x00, 1, 2, 3, 4, 5, 15}},
        ChildAddressCase{"SevenLayersNoPort", {7, 0, 0x00, 1, 2, 3, 4, 5, 6}, 1, 0, {}},
        ChildAddressCase{"SevenLayersNoExpansion", {7, 0, 0x00, 1, 2, 3, 4, 5, 6}, 16, 0, {}},
        ChildAddressCase{"NullParentPacket", {0, 0, 0}, 16, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChildAddressEdges, EmptySlotOrSlotOutOfRange) {
    auto parent = Create();
    SetPacket(*parent, {1, 0, 0x00});
    // Slot 5 is a valid slot with nothing in it, while 17 is no slot at all. Both give 0, as does
    // a null parent.
    EXPECT_EQ(SetChildAddress(parent.get(), 5), 0);
    EXPECT_EQ(SetChildAddress(parent.get(), 17), 0);
    EXPECT_EQ(SetChildAddress(nullptr, 1), 0);
}

// root {1,0,00} - expansion e1 {1,0,10} - expansion e2 {1,0,20}; e1 port 3 {2,0,10,03};
// root port 5 {2,0,00,05} with port 2 {3,0,00,05,02}.
class ParentByAddress : public ::testing::Test {
protected:
    // Nodes are added from the root down, because Add derives the new child's packet from the
    // parent's, which must be right by then.
    void SetUp() override {
        root = Create();
        SetPacket(*root, {1, 0, 0x00});
        e1 = Add(root.get(), kExpansionSlot);
        e2 = Add(e1, kExpansionSlot);
        e1p3 = Add(e1, 3);
        r5 = Add(root.get(), 5);
        r5p2 = Add(r5, 2);
    }
    // EXPECT is used and not ASSERT, which needs a function that returns void.
    CTuningNode* Add(CTuningNode* parent, int slot) {
        CTuningNode* child = parent->SetChild(slot, Create());
        EXPECT_EQ(SetChildAddress(parent, static_cast<uint8_t>(slot)), 1);
        return child;
    }
    std::unique_ptr<CTuningNode> root;
    // Plain pointers into the tree that root owns; they are valid as long as root is.
    CTuningNode *e1, *e2, *e1p3, *r5, *r5p2;
};

TEST_F(ParentByAddress, ResolvesEveryNodeBackToItsSlot) {
    struct Case {
        Packet packet;
        int result;
        CTuningNode* parent;
        uint8_t port;
    };
    // The low four bits of the last layer give the port, and a hop count there makes it 16.
    // {2,0,10,03} goes one hop to e1 and names its port 3; {2,0,10,13} goes on through that port
    // to e1p3 and names its expansion slot. The target itself need not exist: r5p2 has nothing on
    // port 9. The root's own address succeeds with a null parent, which tells it from a failure.
    const std::vector<Case> cases = {
        {{1, 0, 0x00}, 1, nullptr, 0},
        {{1, 0, 0x05}, 0, nullptr, 0},
        {{1, 0, 0x10}, 1, root.get(), 16},
        {{1, 0, 0x30}, 1, e2, 16},
        {{2, 0, 0x10, 0x03}, 1, e1, 3},
        {{3, 0, 0x00, 0x05, 0x02}, 1, r5, 2},
        {{4, 0, 0x00, 0x05, 0x02, 0x09}, 1, r5p2, 9},
        {{2, 0, 0x10, 0x13}, 1, e1p3, 16},
        // A missing port child on the way ends the walk at the node reached so far.
        {{3, 0, 0x00, 0x07, 0x01}, 1, root.get(), 1},
        // A hop count above 3, no layers, too many layers.
        {{2, 0, 0x40, 0x01}, 0, nullptr, 0},
        {{0, 0, 0x00}, 0, nullptr, 0},
        {{8, 0, 0x00, 1, 2, 3, 4, 5, 6}, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AddressPacketText(c.packet.data()));
        // This pointer is compared but not followed. It shows that the call writes null when it
        // fails and for the root's address, and does not leave the old value.
        CTuningNode* parent = reinterpret_cast<CTuningNode*>(0x1);
        uint8_t port = 0xEE;
        EXPECT_EQ(FindParentByAddress(root.get(), c.packet.data(), &parent, &port), c.result);
        EXPECT_EQ(parent, c.parent);
        // The port has a meaning just together with a parent, so the other rows do not check it.
        if (c.result && c.parent) {
            EXPECT_EQ(port, c.port);
        }
    }
}

TEST_F(ParentByAddress, MissingDeviceOnTheExpansionChainIsNotFound) {
    // e2 has no expansion child: {1,0,0x30}'s parent would be e2, which exists, but
    // {2,0,0x30,0x01} walks through a third hop that is not there.
    CTuningNode* parent = nullptr;
    uint8_t port = 0;
    EXPECT_EQ(FindParentByAddress(root.get(), Packet{2, 0, 0x30, 0x01}.data(), &parent, &port), 0);
    EXPECT_EQ(parent, nullptr);

    auto lone = Create();
    SetPacket(*lone, {1, 0, 0x00});
    Add(lone.get(), kExpansionSlot);
    // Address 20 needs two hops and this root has one expansion child. A missing hop fails the
    // lookup, unlike a missing port child, which ends the walk early but with success.
    EXPECT_EQ(FindParentByAddress(lone.get(), Packet{2, 0, 0x20, 0x01}.data(), &parent, &port), 0);
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(FindParentByAddress(nullptr, Packet{1, 0, 0x10}.data(), &parent, &port), 0);
}

TEST(AddressPacketTrace, ShowsLayerCountZeroAndLayers) {
    // The text shows the layer count plus two bytes: a count of 2 gives four bytes, a count of 1
    // gives three.
    EXPECT_EQ(AddressPacketText(Packet{2, 0, 0x00, 0x03}.data()), "(02.00.00.03.)");
    EXPECT_EQ(AddressPacketText(Packet{1, 0, 0x10}.data()), "(01.00.10.)");
    // A damaged count never reads past the nine bytes.
    EXPECT_EQ(AddressPacketText(Packet{0xFF, 0, 1, 2, 3, 4, 5, 6, 7}.data()),
              "(FF.00.01.02.03.04.05.06.07.)");
}

TEST(NodeNames, KindAndProductTypeTablesAreBounded) {
    EXPECT_STREQ(KindName(0), "Tx  4-Port");
    EXPECT_STREQ(KindName(1), "Tx  8-Port");
    EXPECT_STREQ(KindName(2), "Tx  1-Port");
    EXPECT_STREQ(KindName(6), "Tx 16-Port");
    EXPECT_STREQ(KindName(8), "Display");
    EXPECT_STREQ(KindName(kKindNone), "");
    EXPECT_STREQ(KindName(-1), "");
    for (int i = 0; i < kKindNameCount; ++i) {
        // The narrow and wide tables must agree index by index. Widening character by character is
        // enough for plain ASCII names.
        std::string narrow = g_KindName[i];
        EXPECT_EQ(std::wstring(narrow.begin(), narrow.end()), std::wstring(g_KindNameW[i]));
    }
    EXPECT_STREQ(ProdTypeName(0), "");
    EXPECT_STREQ(ProdTypeName(11), "Digital Switch-Splitter");
    EXPECT_STREQ(ProdTypeName(15), "Broadcaster Exp.");
    EXPECT_STREQ(ProdTypeName(16), "Expnded Port");
    EXPECT_STREQ(ProdTypeName(17), "");
    EXPECT_STREQ(ProdTypeName(18), "");
    EXPECT_STREQ(ProdTypeName(255), "");
}

// The tree's image of a type: an empty node on an expansion port shows as an empty expansion
// port, and a type beyond the known ones as the unknown device, never as a group or a user icon
// (images 38 and up).
TEST(NodeNames, TypeImageOfEveryType) {
    // The type is kept as an int so that a failure message prints a number; a uint8_t would be
    // streamed as a character.
    struct Case {
        int type;
        bool onExpansionPort;
        int image;
    };
    const Case cases[] = {{0, false, 0},
                          {0, true, 32},
                          {16, false, 32},
                          {8, true, 16},
                          {18, false, 36},
                          {19, false, kUnknownTypeImage},
                          {255, true, kUnknownTypeImage}};
    for (const Case& c : cases)
        EXPECT_EQ(TypeImage(static_cast<uint8_t>(c.type), c.onExpansionPort), c.image)
            << c.type << " " << c.onExpansionPort;
}

TEST(NodeNames, KindFromTheFirstFiveCodeCharacters) {
    // The code is eight characters filled up with spaces and has no terminating zero. KXR48
    // decides here, and the -B after it does not matter.
    const uint8_t tx8[8] = {'K', 'X', 'R', '4', '8', '-', 'B', ' '};
    EXPECT_EQ(KindFromProductCode(tx8), 1);
    const uint8_t rx200[8] = {'K', 'X', 'R', '2', '5', ' ', ' ', ' '};
    EXPECT_EQ(KindFromProductCode(rx200), 7);
    // Four matching characters are not enough: the fifth is a space, so the kind stays kKindNone.
    const uint8_t other[8] = {'K', 'X', 'R', '4', ' ', ' ', ' ', ' '};
    EXPECT_EQ(KindFromProductCode(other), kKindNone);
}

TEST(ServiceBlock, HandBuiltDefaultOnTheWire) {
    uint8_t bytes[72];
    // The buffer starts as 0xEE so that a byte the encoder skips shows up, even where zero is
    // expected.
    std::memset(bytes, 0xEE, sizeof bytes);
    ASSERT_TRUE(EncodeService(DefaultHandBuiltService(), bytes, 72));
    uint8_t expected[72] = {};
    expected[2] = 0x55;
    for (int i = 12; i < 20; ++i)
        expected[i] = 0xFF;
    for (int i = 20; i < 24; ++i)
        expected[i] = 0x0F;
    EXPECT_EQ(std::memcmp(bytes, expected, 72), 0);
}

TEST(ServiceBlock, AliasIsLittleEndianUtf16AndDetectedBlocksHaveNone) {
    TNODE_SERVICE s = DefaultHandBuiltService();
    s.bFlags = kServiceChanged;
    s.bIcon = 31;
    // The accented letter is unit 5 of the alias, so its two bytes are at 32 + 2 * 5 = 42, low
    // byte first.
    std::u16string alias = u"Hall \u00C9";
    std::copy(alias.begin(), alias.end(), s.szAlias);
    uint8_t bytes[72];
    ASSERT_TRUE(EncodeService(s, bytes, 72));
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[30], 31);
    EXPECT_EQ(bytes[32], 'H');
    EXPECT_EQ(bytes[33], 0);
    EXPECT_EQ(bytes[42], 0xC9);
    EXPECT_EQ(bytes[43], 0x00);
    TNODE_SERVICE back;
    ASSERT_TRUE(DecodeService(bytes, 72, &back));
    EXPECT_EQ(back, s);

    // The 34-byte form shares its first 32 bytes with the long one, so the icon at 30 survives,
    // and it ends in two zero bytes where the alias would begin.
    uint8_t detected[34];
    ASSERT_TRUE(EncodeService(s, detected, 34));
    EXPECT_EQ(std::memcmp(detected, bytes, 32), 0);
    EXPECT_EQ(detected[32], 0);
    EXPECT_EQ(detected[33], 0);
    ASSERT_TRUE(DecodeService(detected, 34, &back));
    // The same struct held the alias from the decode before, so this also shows that the short
    // form clears it.
    EXPECT_EQ(back.szAlias[0], 0);
    EXPECT_EQ(back.bIcon, 31);

    // A length that is neither 34 nor 72 is refused, even where the buffer would be large enough.
    EXPECT_FALSE(EncodeService(s, bytes, 40));
    EXPECT_FALSE(DecodeService(bytes, 71, &back));
}

} // namespace
