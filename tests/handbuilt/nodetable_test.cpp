// The node table and the descriptors of hand-built nodes, byte for byte.
#include "topology/core/nodetable.h"

#include "session/productkind.h"
#include "topology/core/node.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace orv;

namespace {

using Bytes = std::array<uint8_t, kNodeDescriptorSize>;

// Sparse byte lists as the descriptor table reads: (offset, hex bytes).
using Sparse = std::vector<std::pair<int, const char*>>;

// Each pair of hex digits fills one byte from the offset on: (12, "0128") sets b[12] = 0x01 and
// b[13] = 0x28. Bytes not named stay zero, and a run must end inside kNodeDescriptorSize.
Bytes FromSparse(const Sparse& parts) {
    Bytes b{};
    for (const auto& [offset, hex] : parts) {
        const std::string h = hex;
        for (size_t i = 0; i + 1 < h.size(); i += 2)
            b[offset + i / 2] = static_cast<uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16));
    }
    return b;
}

// What every synthesised device descriptor holds besides its kind's own bytes.
Sparse Device(Sparse own) {
    // The kind's own parts are appended last, and FromSparse writes in order, so they would win
    // over a shared byte at the same offset.
    Sparse all = {{0, "01"},    {10, "01"}, {14, "B200"}, {16, "40"},  {17, "20"},
                  {18, "0504"}, {20, "01"}, {22, "01"},   {40, "1600"}};
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

// Kinds 0..7 by the descriptor table: code, type, flags, sink ports, byte 31, features, 43..45.
const Sparse kKindBytes[8] = {
    Device({{1, "4B58523437"}, {9, "01"}, {12, "0128"}, {21, "04"}, {31, "10"}, {38, "4600"}}),
    Device({{1, "4B58523438"}, {9, "01"}, {12, "0128"}, {21, "08"}, {31, "10"}, {38, "0600"}}),
    Device({{1, "4B58523337"}, {9, "01"}, {12, "0108"}, {21, "01"}, {31, "00"}, {38, "4600"}}),
    Device({{1, "4B58523336"},
            {9, "0E"},
            {12, "0128"},
            {21, "01"},
            {31, "10"},
            {38, "0600"},
            {43, "111101"}}),
    Device({{1, "4B58523335"}, {9, "08"}, {12, "0108"}, {21, "01"}, {38, "0600"}, {43, "111101"}}),
    Device({{1, "4B58523135"}, {9, "08"}, {12, "0108"}, {21, "01"}, {38, "0600"}, {43, "001001"}}),
    Device({{1, "4B58523439"}, {9, "01"}, {12, "0128"}, {21, "10"}, {31, "10"}, {38, "0600"}}),
    Device({{1, "4B58523235"}, {9, "08"}, {12, "0108"}, {21, "01"}, {38, "0600"}, {43, "111101"}}),
};

// An empty `bytes` means a descriptor of zeros that is still made with success, not a refused
// code.
struct CodeCase {
    const char* name;
    uint16_t code;
    int entryKind; // -1: the table is not used
    Sparse bytes;
};
void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.name;
}

class Descriptor : public ::testing::TestWithParam<CodeCase> {};

TEST_P(Descriptor, IsMadeByteForByte) {
    const CodeCase& c = GetParam();
    // Done for codes that do not use the table too, so that no row depends on an entry left by an
    // earlier test.
    ResetTreeBuff();
    if (c.entryKind >= 0) {
        NodeTableInitEntry(Tree_Buff[0], static_cast<uint8_t>(c.entryKind));
        // One entry in use makes code 0 read its kind, while code 5 lies beyond the count and
        // yields zeros.
        g_wTreeBuffCount = 1;
    }
    Bytes out;
    // A filler that is not zero, so a byte the call fails to write cannot pass for a zero byte of
    // the descriptor.
    out.fill(0xAA);
    uint16_t length = 0;
    EXPECT_EQ(MakeNodeDescriptor(c.code, out.data(), kNodeDescriptorSize, &length), 1);
    EXPECT_EQ(length, kNodeDescriptorSize);
    EXPECT_EQ(out, FromSparse(c.bytes));
}

// A plain code is an index into Tree_Buff. 0x8000 marks a Tx port and 0x4000 an expansion port,
// and 0x1000 switches to a second list for the slot. The low digits therefore mean nothing alone:
// 0x8001 is a receiver, 0x9001 a display and 0x5001 a transmitter. A code with both slot bits
// gives zeros.
INSTANTIATE_TEST_SUITE_P(
    Codes, Descriptor,
    ::testing::Values(
        // The devices of Tree_Buff entries, by the entry's kind.
        CodeCase{"Entry_Tx4", 0, 0, kKindBytes[0]}, CodeCase{"Entry_Tx8", 0, 1, kKindBytes[1]},
        CodeCase{"Entry_Tx1", 0, 2, kKindBytes[2]}, CodeCase{"Entry_Repeater", 0, 3, kKindBytes[3]},
        CodeCase{"Entry_Rx300", 0, 4, kKindBytes[4]}, CodeCase{"Entry_Rx100", 0, 5, kKindBytes[5]},
        CodeCase{"Entry_Tx16", 0, 6, kKindBytes[6]}, CodeCase{"Entry_Rx200", 0, 7, kKindBytes[7]},
        CodeCase{"Entry_FreeKind15", 0, 15, {}}, CodeCase{"Entry_Kind8", 0, 8, {}},
        CodeCase{"Entry_BeyondTable", 5, 0, {}},
        // Devices on a Tx port.
        CodeCase{"TxPort_Rx300", 0x8000, -1, kKindBytes[4]},
        CodeCase{"TxPort_Rx200", 0x8001, -1, kKindBytes[7]},
        CodeCase{"TxPort_Rx100", 0x8002, -1, kKindBytes[5]},
        CodeCase{"TxPort_Repeater", 0x9000, -1, kKindBytes[3]},
        // Devices on an expansion port.
        CodeCase{"Expansion_Tx4", 0x5000, -1, kKindBytes[0]},
        CodeCase{"Expansion_Tx8", 0x5001, -1, kKindBytes[1]},
        CodeCase{"Expansion_Tx16", 0x5002, -1, kKindBytes[6]},
        // Passive nodes: nothing but the product type.
        CodeCase{"TxPort_Display", 0x9001, -1, {{9, "11"}}},
        CodeCase{"TxPort_Empty", 0x800F, -1, {}},
        CodeCase{"Expansion_Display", 0x4000, -1, {{9, "11"}}},
        CodeCase{"Expansion_Empty", 0x4003, -1, {{9, "10"}}},
        // Codes that name nothing.
        CodeCase{"TxPort_Unlisted", 0x8003, -1, {}}, CodeCase{"Expansion_Unlisted", 0x4001, -1, {}},
        CodeCase{"Expansion_Tx_Unlisted", 0x5003, -1, {}}, CodeCase{"BothBits", 0xC000, -1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DescriptorEdges, NothingCodeAndShortBuffersLeaveTheBufferAlone) {
    Bytes out;
    out.fill(0xAA);
    // Kept to compare the whole buffer after each refused call, which must not write even a part
    // of it.
    Bytes before = out;
    uint16_t length = 7;
    EXPECT_EQ(MakeNodeDescriptor(kCodeNothing, out.data(), kNodeDescriptorSize, &length), 0);
    EXPECT_EQ(out, before);
    // On refusal the length keeps its old value, so callers have to go by the return value.
    EXPECT_EQ(length, 7);
    // One byte too few is refused outright; the descriptor is not cut to fit.
    EXPECT_EQ(MakeNodeDescriptor(0x8000, out.data(), kNodeDescriptorSize - 1, &length), 0);
    EXPECT_EQ(out, before);
    EXPECT_EQ(MakeNodeDescriptor(0x8000, nullptr, kNodeDescriptorSize, &length), 0);

    // A longer buffer: the out length is the one given, and only 54 bytes are written.
    std::array<uint8_t, 60> longer;
    longer.fill(0xAA);
    EXPECT_EQ(MakeNodeDescriptor(0x800F, longer.data(), 60, &length), 1);
    // The length echoes the buffer size passed in, so it cannot be used as the number of bytes
    // written.
    EXPECT_EQ(length, 60);
    EXPECT_EQ(longer[53], 0);
    // Byte 54 is the first past the descriptor and keeps its filler, while byte 53 is the last one
    // written.
    EXPECT_EQ(longer[54], 0xAA);
}

TEST(DescriptorEdges, DecodedFormCarriesTheFlagsAndPorts) {
    NodeDescriptor d;
    ASSERT_TRUE(MakeNodeDescriptor(0x9000, &d)); // repeater
    EXPECT_EQ(d.Prod_Type, 14);
    EXPECT_EQ(d.bTotal_Sink_Ports, 1);
    // Follows the flags at byte 12: the repeater has 0x0128 and the receivers 0x0108, which differ
    // in the bit 0x20 of byte 13. The transmitters with an expansion port carry 0x0128 too, and
    // the one-port kind 2 does not.
    EXPECT_TRUE(HasExpansionPort(d));
    EXPECT_TRUE(HasSinkPorts(d));
    for (uint16_t rx : {0x8000, 0x8001, 0x8002}) {
        ASSERT_TRUE(MakeNodeDescriptor(rx, &d));
        EXPECT_EQ(d.Prod_Type, 8);
        EXPECT_EQ(d.bTotal_Sink_Ports, 1);
        EXPECT_FALSE(HasExpansionPort(d));
    }
    NodeDescriptor untouched;
    // A marker value: when no descriptor is made, the caller's struct must come back as it was.
    untouched.Prod_Type = 99;
    EXPECT_FALSE(MakeNodeDescriptor(kCodeNothing, &untouched));
    EXPECT_EQ(untouched.Prod_Type, 99);
}

TEST(NodeTable, FreshEntryHasNoChildrenAndEmptyPorts) {
    uint8_t entry[kTreeBuffEntrySize];
    // Cleared first so that the 0xFF bytes found below must come from NodeTableInitEntry.
    std::memset(entry, 0, sizeof entry);
    NodeTableInitEntry(entry, 6);
    EXPECT_EQ(entry[kEntryKindByte], 0xF6);
    // Slots 0 to 15 are the ports and 16 is the expansion slot, so there are 17 child links in
    // bytes 1 to 17.
    for (int port = 0; port <= 16; ++port)
        EXPECT_EQ(NodeTableGetChild(entry, port), kNoEntry) << port;
    for (int port = 0; port < 16; ++port)
        EXPECT_EQ(NodeTableGetPortType(entry, port), kPassiveEmptyPort) << port;
    EXPECT_EQ(NodeTableGetPortType(entry, 16), kPassiveEmptyExpansion);
    // Slots outside 0 to 16 read as "no child" on both sides; 17 must not run on into the port
    // type bytes that start at 18.
    EXPECT_EQ(NodeTableGetChild(entry, 17), kNoEntry);
    EXPECT_EQ(NodeTableGetChild(entry, -1), kNoEntry);

    // Port k's type: low nibble of byte 18 + k / 2 for even k, high nibble for odd k.
    entry[18] = 0x21;
    // Byte 18 + 7 holds the last two ports: the low nibble 0xC is port 14 and the high nibble 7 is
    // port 15.
    entry[25] = 0x7C;
    // Changes only the high nibble, from 15 to 0; the low nibble still holds kind 6.
    entry[kEntryKindByte] = 0x06; // expansion type 0
    EXPECT_EQ(NodeTableGetPortType(entry, 0), 1);
    EXPECT_EQ(NodeTableGetPortType(entry, 1), 2);
    EXPECT_EQ(NodeTableGetPortType(entry, 14), 0x0C);
    EXPECT_EQ(NodeTableGetPortType(entry, 15), 0x07);
    EXPECT_EQ(NodeTableGetPortType(entry, 16), 0);
}

TEST(NodeTable, FindByAddressWalksPortsThenHops) {
    ResetTreeBuff();
    // An empty table has no root to start from, so even the root's own address gives 255.
    EXPECT_EQ(NodeTableFindByAddress(std::array<uint8_t, 9>{1, 0, 0}.data()), 255);
    // Entry 0 (root) with entry 1 on its expansion port and entry 2 on Tx port 3.
    NodeTableInitEntry(Tree_Buff[0], 0);
    NodeTableInitEntry(Tree_Buff[1], 0);
    NodeTableInitEntry(Tree_Buff[2], 3);
    Tree_Buff[0][0] = 0;
    // The link for slot s is at byte 1 + s, so 17 is the expansion slot and 4 is port 3. Byte 0 is
    // the parent's index, and it is 0 for the root as well as for its children.
    Tree_Buff[0][17] = 1;
    Tree_Buff[0][1 + 3] = 2;
    Tree_Buff[1][0] = 0;
    Tree_Buff[2][0] = 0;
    g_wTreeBuffCount = 3;
    struct Case {
        std::array<uint8_t, 9> packet;
        uint8_t index;
    };
    // At each layer the hops are followed before the port. {2, 0, 0x10, 0x03} first moves to entry
    // 1 and then finds nothing on its port 3, although port 3 of the root is taken. Layer counts 0
    // and 8 fall outside the range of 1 to 7.
    const Case cases[] = {
        {{1, 0, 0x00}, 0},       {{1, 0, 0x10}, 1},         {{1, 0, 0x20}, 255},
        {{2, 0, 0x00, 0x03}, 2}, {{2, 0, 0x00, 0x04}, 255}, {{2, 0, 0x10, 0x03}, 255},
        {{0, 0, 0x00}, 255},     {{8, 0, 0x00}, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NodeTableFindByAddress(c.packet.data()), c.index)
            << int(c.packet[0]) << " " << int(c.packet[2]) << " " << int(c.packet[3]);
    // A link to an entry not in use leads nowhere.
    g_wTreeBuffCount = 2;
    EXPECT_EQ(NodeTableFindByAddress(std::array<uint8_t, 9>{2, 0, 0, 3}.data()), 255);
}

// The product rules agree with the type names: a rule with a wrong number names another device.
TEST(ProductKind, RulesAgreeWithTheTypeNames) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int t = 0; t < 256; ++t) {
        const uint8_t type = static_cast<uint8_t>(t);
        const std::string name = ProdTypeName(t);
        SCOPED_TRACE(std::to_string(t) + " " + name);
        // Looks for a part of the name since several matrix types share the word; the rules below
        // compare the whole name.
        EXPECT_EQ(IsMatrixType(type), name.find("Matrix") != std::string::npos);
        EXPECT_EQ(IsVgaMatrixType(type), name == "VGA Matrix");
        EXPECT_EQ(IsReceiverType(type), name == "Receiver");
        EXPECT_EQ(IsSwSplitterType(type), name == "Digital Switch-Splitter");
        // The literal has to match the spelling ProdTypeName returns, letter for letter.
        EXPECT_EQ(IsEmptyExpansionPortType(type), name == "Expnded Port");
        EXPECT_EQ(IsLocalEdidBuildType(type), name == "Digital Matrix" || IsSwSplitterType(type));
        if (IsFullFeaturedMatrixType(type) || IsVgaMatrixType(type)) {
            EXPECT_TRUE(IsMatrixType(type));
        }
        // Checked in one direction only: a type may be named "Splitter" without satisfying this
        // rule.
        if (IsTxSplitterType(type)) {
            EXPECT_EQ(name, "Splitter");
        }
        // The narrower rules name a part of the wider ones.
        EXPECT_EQ(IsChainSenderType(type),
                  IsChainType(type) && !IsReceiverType(type) && !IsGroupType(type));
        EXPECT_EQ(IsTxSplitterOrRepeaterType(type), IsTxSplitterType(type) || name == "Repeater");
        if (IsMatrixSwitcherType(type)) {
            EXPECT_TRUE(IsMatrixType(type));
        }
        // Also one way: a type with these settings must be a matrix switcher other than VGA, or a
        // switch-splitter, but not each of those needs to have them.
        if (HasEqAndPreEmphasisType(type)) {
            EXPECT_TRUE((IsMatrixSwitcherType(type) && !IsVgaMatrixType(type)) ||
                        IsSwSplitterType(type));
        }
    }
}

// ... and with the nodes a hand-built chain makes.
TEST(ProductKind, RulesNameTheNodesOfAHandBuiltChain) {
    // The flags are the expected answers of the five rules. The repeater has them all false, yet
    // it must still count as a chain device in the last check of the loop.
    struct Made {
        const char* name;
        uint16_t code;
        bool txSplitter, receiver, emptyPort, emptyExpansionPort, display;
    };
    const Made made[] = {
        {"Tx4", 0x5000, true, false, false, false, false},
        {"Tx8", 0x5001, true, false, false, false, false},
        {"Tx16", 0x5002, true, false, false, false, false},
        {"Repeater", 0x9000, false, false, false, false, false},
        {"Rx300", 0x8000, false, true, false, false, false},
        {"Rx200", 0x8001, false, true, false, false, false},
        {"Rx100", 0x8002, false, true, false, false, false},
        {"EmptyTxPort", 0x800F, false, false, true, false, false},
        {"EmptyExpansionPort", 0x4003, false, false, true, true, false},
        {"DisplayOnTxPort", 0x9001, false, false, false, false, true},
        {"DisplayOnExpansionPort", 0x4000, false, false, false, false, true},
    };
    for (const Made& m : made) {
        SCOPED_TRACE(m.name);
        NodeDescriptor d;
        ASSERT_TRUE(MakeNodeDescriptor(m.code, &d));
        const uint8_t t = d.Prod_Type;
        EXPECT_EQ(IsTxSplitterType(t), m.txSplitter);
        EXPECT_EQ(IsReceiverType(t), m.receiver);
        EXPECT_EQ(IsEmptyPortType(t), m.emptyPort);
        // Narrower than the rule before it: the empty expansion port, type 16, satisfies both,
        // while the empty Tx port, type 0, satisfies only IsEmptyPortType.
        EXPECT_EQ(IsEmptyExpansionPortType(t), m.emptyExpansionPort);
        EXPECT_EQ(IsDisplayType(t), m.display);
        // Having no device means being an empty port or a display. The next check makes chain
        // devices the exact opposite, so each node made here falls on one side only.
        EXPECT_EQ(IsNoDeviceType(t), m.emptyPort || m.display);
        EXPECT_EQ(IsChainType(t), !IsNoDeviceType(t));
    }
}

} // namespace
