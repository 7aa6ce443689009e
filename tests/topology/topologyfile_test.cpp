// The topology file: golden files assembled here byte by byte from the file's layout (not by our
// writer), round trips of both formats, damaged files, and the writer's address rule.
#include "tests/support/casename.h"
#include "topology/core/topologydoc.h"
#include "topology/core/topologyfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace orv;
using Bytes = std::vector<uint8_t>;

// ---- the layout, written out by hand ----

uint16_t Sum16(const Bytes& b) {
    // The sum wraps at 65536: 0xFFFF plus 2 leaves 1.
    uint16_t s = 0;
    for (uint8_t v : b)
        s = static_cast<uint16_t>(s + v);
    return s;
}

void Append(Bytes& out, const Bytes& b) {
    out.insert(out.end(), b.begin(), b.end());
}

// Low byte first: 0x1234 is stored as 34 12.
void AppendLe16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// A block followed by the 16-bit two's complement of its sum.
void AppendChecked(Bytes& out, const Bytes& block) {
    // Block and stored value add up to zero in 16 bits: a sum of 1 is stored as 0xFFFF. A sum of 0
    // gives 0x10000, which the cast makes 0, so a block of zeros is followed by two zeros.
    Append(out, block);
    AppendLe16(out, static_cast<uint16_t>(0x10000 - Sum16(block)));
}

// Fills up to nine bytes with zeros; the list must not hold more than nine, as the copy does not
// check.
Bytes Packet(std::initializer_list<uint8_t> bytes) {
    Bytes p(9, 0);
    std::copy(bytes.begin(), bytes.end(), p.begin());
    return p;
}

// 54 descriptor bytes: code at 1, type at 9, flags at 12, port counts at 20 and 21.
Bytes Descriptor(const char* code, uint8_t type, uint16_t flags, uint8_t sources, uint8_t sinks) {
    Bytes d(54, 0);
    d[0] = 1;
    // Copies the code without its terminator. There is room for eight characters before the type
    // at 9, and a shorter code is followed by zeros here.
    std::memcpy(d.data() + 1, code, std::strlen(code));
    d[9] = type;
    d[12] = static_cast<uint8_t>(flags);
    d[13] = static_cast<uint8_t>(flags >> 8);
    d[20] = sources;
    d[21] = sinks;
    return d;
}

// 72 service bytes: setting at 2 (its first byte the temporary modes), icon at 30, alias at 32.
Bytes Service(uint8_t firstSettingByte, uint8_t icon, const std::u16string& alias) {
    Bytes s(72, 0);
    s[2] = firstSettingByte;
    s[30] = icon;
    // The 40 bytes from 32 on hold 20 UTF-16 units, low byte first; a longer alias would write
    // past the block.
    for (size_t i = 0; i < alias.size(); ++i) {
        s[32 + 2 * i] = static_cast<uint8_t>(alias[i]);
        s[33 + 2 * i] = static_cast<uint8_t>(alias[i] >> 8);
    }
    return s;
}

// 9 packet, 54 descriptor, 1 group and 72 service bytes make 136, and with the sum 138, the record
// size used in the offsets below. One sum covers the whole record, unlike the detected format,
// where each part has its own.
Bytes HandRecord(const Bytes& packet, const Bytes& desc, uint8_t group, const Bytes& service) {
    Bytes r;
    Append(r, packet);
    Append(r, desc);
    r.push_back(group);
    Append(r, service);
    Bytes out;
    AppendChecked(out, r);
    return out;
}

// The first four bytes tell the reader which format follows. The hand-built one appears a second
// time, at the start of the group section.
const Bytes kManualId = {0x12, 0xAB, 0x34, 0xF7};
const Bytes kDetectedId = {0x85, 0xCF, 0xA9, 0x54};

// The section has a fixed size, 4 + 50 * 66 = 3304 bytes, whether or not a group is named. A head
// index of -1 matches no record and leaves all fifty empty.
Bytes GroupSection(int headIndex, uint8_t icon, const std::u16string& alias) {
    Bytes out = kManualId;
    for (int i = 0; i < 50; ++i) {
        Bytes g(64, 0);
        if (i == headIndex) {
            g[0] = 0xF2, g[1] = 0xB3, g[2] = 0xA5, g[3] = 0x5A;
            // The group's number is stored shifted left by one, so group 3 is written as 6.
            g[20] = static_cast<uint8_t>(i << 1);
            g[21] = icon;
            for (size_t u = 0; u < alias.size(); ++u) {
                g[22 + 2 * u] = static_cast<uint8_t>(alias[u]);
                g[23 + 2 * u] = static_cast<uint8_t>(alias[u] >> 8);
            }
        }
        Append(out, g);
        // Here the plain sum is stored and not its two's complement as in the node records, so the
        // two kinds of check cannot share a helper.
        AppendLe16(out, i == headIndex ? Sum16(g) : 0);
    }
    return out;
}

// For a device that takes children both on its ports and on its expansion port.
constexpr uint16_t kTxFlags = kDeviceSinkPorts | kDeviceExpansionPort;

// A hand-built file of these records and an empty group section.
Bytes HandFileOf(const std::vector<Bytes>& records) {
    Bytes f = kManualId;
    for (const Bytes& r : records)
        Append(f, r);
    Append(f, GroupSection(-1, 0, u""));
    return f;
}

// A chain: Tx root (2 ports and an expansion port), a receiver on port 1 in group 3, a second Tx
// on the expansion port.
Bytes GoldenHandBuilt() {
    // The records follow the tree with a parent before its children and the port children before
    // the expansion child. In the group byte 0x80 marks a member and the low bits give the group,
    // so 0x83 is group 3, while 127 has no member bit.
    Bytes f = kManualId;
    Append(f, HandRecord(Packet({1, 0, 0x00}), Descriptor("TX200", 1, kTxFlags, 1, 2), 127,
                         Service(0xFF, 0, u"Root")));
    Append(f, HandRecord(Packet({2, 0, 0x00, 0x01}), Descriptor("RX100", 8, 0, 1, 0), 0x83,
                         Service(0xFF, 5, u"Lobby")));
    Append(f, HandRecord(Packet({1, 0, 0x10}), Descriptor("TX200", 1, kTxFlags, 1, 2), 127,
                         Service(0xFF, 0, u"")));
    Append(f, GroupSection(3, 2, u"Stage"));
    return f;
}

// Builds a node through the same decoders that the reader may use, from a service block of 72 or
// 34 bytes. The parent port and the kind stay at their defaults; ExpectSameTree does not compare
// them.
std::unique_ptr<CTuningNode> MakeNode(const Bytes& packet, const Bytes& desc, uint8_t group,
                                      const Bytes& service) {
    auto n = Create();
    std::memcpy(n->m_bAddressPacket, packet.data(), 9);
    DecodeNodeDescriptor(desc.data(), desc.size(), &n->m_NodeDescX);
    n->m_bGroupNo = group;
    n->m_pService = std::make_unique<TNODE_SERVICE>();
    DecodeService(service.data(), service.size(), n->m_pService.get());
    return n;
}

// The tree of GoldenHandBuilt in memory. The argument becomes the first setting byte of each node:
// 0x00 shows that the writer changes it, 0xFF is what a reader must find.
std::unique_ptr<CTuningNode> HandBuiltTree(uint8_t tempModes) {
    auto root = MakeNode(Packet({1, 0, 0x00}), Descriptor("TX200", 1, kTxFlags, 1, 2), 127,
                         Service(tempModes, 0, u"Root"));
    root->SetChild(1, MakeNode(Packet({2, 0, 0x00, 0x01}), Descriptor("RX100", 8, 0, 1, 0), 0x83,
                               Service(tempModes, 5, u"Lobby")));
    root->SetChild(16, MakeNode(Packet({1, 0, 0x10}), Descriptor("TX200", 1, kTxFlags, 1, 2), 127,
                                Service(tempModes, 0, u"")));
    return root;
}

// The same head that GroupSection(3, 2, "Stage") writes, as the reader should return it; the index
// byte is 3 << 1 = 6 here too.
TpgGroupHeads StageGroup() {
    TpgGroupHeads heads;
    TpgGroupHead h;
    h.bIndexByte = 3 << 1;
    h.bIcon = 2;
    std::u16string alias = u"Stage";
    std::copy(alias.begin(), alias.end(), h.szAlias);
    heads[3] = h;
    return heads;
}

// Node-for-node equality of two trees (packets, descriptors, group bytes, service blocks).
void ExpectSameTree(const CTuningNode* a, const CTuningNode* b, const std::string& where = "root") {
    // When just one side is null the ASSERT leaves this call, so the lines below can follow both
    // pointers.
    ASSERT_EQ(a == nullptr, b == nullptr) << where;
    if (!a)
        return;
    EXPECT_EQ(0, std::memcmp(a->m_bAddressPacket, b->m_bAddressPacket, 9)) << where;
    EXPECT_EQ(a->m_NodeDescX, b->m_NodeDescX) << where;
    EXPECT_EQ(a->m_bGroupNo, b->m_bGroupNo) << where;
    ASSERT_EQ(a->m_pService == nullptr, b->m_pService == nullptr) << where;
    if (a->m_pService) {
        EXPECT_EQ(*a->m_pService, *b->m_pService) << where;
    }
    // Goes through the port slots and the expansion slot, empty ones included, so a child in the
    // wrong slot shows. The text grows with the depth: root/1/16 is the expansion child of the
    // device on port 1.
    for (int i = 0; i < kChildSlots; ++i)
        ExpectSameTree(a->Child(i), b->Child(i), where + "/" + std::to_string(i));
}

// ---- hand-built ----

TEST(HandBuiltTopologyFile, WriterGivesTheLayoutAndSetsEveryTemporaryModeTo3) {
    // Starts with zero modes so that the 0xFF in the golden file must come from the writer.
    // Encoding also changes the nodes it is given, so a save is not a read-only use of the tree.
    auto root = HandBuiltTree(0x00);
    const Bytes written = EncodeHandBuiltTopology(root.get(), StageGroup());
    EXPECT_EQ(written, GoldenHandBuilt());
    EXPECT_EQ(root->m_pService->bSetting[0], 0xFF) << "the node in memory follows the file";
    EXPECT_EQ(root->Child(1)->m_pService->bSetting[0], 0xFF);
}

TEST(HandBuiltTopologyFile, ReaderRebuildsTheTreeAndTheGroupHeads) {
    const TpgReadResult r = DecodeTopologyFile(GoldenHandBuilt());
    ASSERT_EQ(r.status, TpgReadStatus::Ok) << r.error;
    EXPECT_EQ(r.bManual, 1);
    // The expected tree carries 0xFF because the golden file does; the reader takes the byte as it
    // stands.
    auto expected = HandBuiltTree(0xFF);
    ExpectSameTree(r.root.get(), expected.get());
    // The reader sets the parent port and the kind itself, which SetChild does not do for the
    // port, so they are checked apart from the tree comparison.
    EXPECT_EQ(r.root->Child(1)->m_bParentPort, 1);
    EXPECT_EQ(r.root->Child(16)->m_bParentPort, 16);
    EXPECT_EQ(r.root->Child(1)->m_bKXRDeviceType,
              KindFromProductCode(r.root->Child(1)->m_NodeDescX.Product_Code));
    EXPECT_EQ(r.groups, StageGroup());
}

TEST(HandBuiltTopologyFile, EmptyTopologySavesBothIdentifiersAndFiftyGroupsAndReopens) {
    // A null root is a valid hand-built topology: the writer leaves out the records and still
    // writes both identifiers and the group section, 3308 bytes in all. The section is what lets
    // the file open again, since the identifier alone is refused.
    const Bytes written = EncodeHandBuiltTopology(nullptr, {});
    Bytes expected = kManualId;
    Append(expected, GroupSection(-1, 0, u""));
    EXPECT_EQ(written, expected);
    const TpgReadResult r = DecodeTopologyFile(written);
    EXPECT_EQ(r.status, TpgReadStatus::Ok);
    EXPECT_EQ(r.root, nullptr);
    for (const auto& g : r.groups)
        EXPECT_FALSE(g.has_value());
}

TEST(HandBuiltTopologyFile, GroupRecordsWithAWrongSumMagicOrIndexAreSkipped) {
    Bytes f = GoldenHandBuilt();
    // Identifier, three node records and the section's own identifier: 4 + 414 + 4 = 422, where
    // group record 0 starts. Record 3 then starts at 620 and its sum is at 684.
    const size_t groups = 4 + 3 * 138 + 4;
    Bytes bad = f;
    bad[groups + 3 * 66 + 64] ^= 1; // sum of record 3
    EXPECT_FALSE(DecodeTopologyFile(bad).groups[3].has_value());
    bad = f;
    bad[groups + 3 * 66] ^= 1; // magic
    EXPECT_FALSE(DecodeTopologyFile(bad).groups[3].has_value());
    // A bad group record costs that group its name and icon but not the file, whereas a bad node
    // record refuses the whole file.
    EXPECT_EQ(DecodeTopologyFile(bad).status, TpgReadStatus::Ok);
}

TEST(HandBuiltTopologyFile, WriterLeavesOutAChainBeyondWhatTheFileHolds) {
    auto root = HandBuiltTree(0);
    // Below layer 1: the receiver's port 0 carries a Tx whose expansion chain reaches hop 3.
    CTuningNode* rx = root->Child(1);
    // The receiver needs a port before a child can hang on its port 0 and be written.
    rx->m_NodeDescX.bTotal_Sink_Ports = 1;
    CTuningNode* tx =
        rx->SetChild(0, MakeNode(Packet({3, 0, 0x00, 0x01, 0x00}),
                                 Descriptor("TX200", 1, kTxFlags, 1, 2), 127, Service(0, 0, u"")));
    CTuningNode* hop = tx;
    // Builds the hops 10, 20 and 30 at layer 3, each on the expansion slot of the one before.
    for (uint8_t h = 1; h <= 3; ++h)
        hop = hop->SetChild(16, MakeNode(Packet({3, 0, 0x00, 0x01, static_cast<uint8_t>(h << 4)}),
                                         Descriptor("TX200", 1, kTxFlags, 1, 2), 127,
                                         Service(0, 0, u"")));
    // A device below the hop that cannot be stored. If it were written while its parent was left
    // out, the reader would find an orphan and refuse the file, so the branch must go as a whole.
    hop->SetChild(0, MakeNode(Packet({4, 0, 0x00, 0x01, 0x30, 0x00}),
                              Descriptor("RX100", 8, 0, 1, 0), 127, Service(0, 0, u"")));
    const TpgReadResult r = DecodeTopologyFile(EncodeHandBuiltTopology(root.get(), {}));
    ASSERT_EQ(r.status, TpgReadStatus::Ok) << r.error;
    // The transmitter itself and its hops 10 and 20 come back; hop 30 is above the limit of two
    // hops below the first layer.
    const CTuningNode* back = r.root->Child(1)->Child(0);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->Child(16), nullptr);
    ASSERT_NE(back->Child(16)->Child(16), nullptr);
    EXPECT_EQ(back->Child(16)->Child(16)->Child(16), nullptr)
        << "hop 3 and its branch are left out";
}

TEST(HandBuiltTopologyFile, AFileWrittenElsewhereWithAThirdHopBelowTheRootLayerStillOpens) {
    // Root, a repeater on port 0 with a chain of three transmitters on its expansion port.
    const Bytes rep = Descriptor("KXR36", 14, kTxFlags, 1, 1);
    // The descriptors allow children on an expansion port, so the refusals of the reader do not
    // apply to this chain. KXR47 is the code of kind 0, which the last check on the node expects.
    const Bytes tx = Descriptor("KXR47", 1, kTxFlags, 1, 4);
    Bytes f = HandFileOf({HandRecord(Packet({1, 0, 0x00}), tx, 127, Service(0xFF, 0, u"")),
                          HandRecord(Packet({2, 0, 0x00, 0x00}), rep, 0, Service(0xFF, 0, u"")),
                          HandRecord(Packet({2, 0, 0x00, 0x10}), tx, 0, Service(0xFF, 0, u"")),
                          HandRecord(Packet({2, 0, 0x00, 0x20}), tx, 0, Service(0xFF, 0, u"")),
                          HandRecord(Packet({2, 0, 0x00, 0x30}), tx, 0, Service(0xFF, 0, u""))});
    const TpgReadResult r = DecodeTopologyFile(f);
    ASSERT_EQ(r.status, TpgReadStatus::Ok) << r.error;
    const CTuningNode* hop3 = r.root->Child(0)->Child(16)->Child(16)->Child(16);
    // Address {2,0,00,30} is one the writer would leave out, yet the reader takes it: the limit on
    // saving is stricter than the one on opening.
    ASSERT_NE(hop3, nullptr);
    EXPECT_EQ(hop3->m_bKXRDeviceType, 0);
    // The root and the four devices below it, one entry for each record read.
    EXPECT_EQ(r.recordOrder.size(), 5u);
}

TEST(HandBuiltTopologyFile, GroupsTakeTheirMembersInRecordOrderAndTheHeadsTheirNames) {
    // Records: root (group 1), port 1 (group 3), port 0 (group 3): port 1 joins first.
    const Bytes tx = Descriptor("KXR48", 1, kTxFlags, 1, 2);
    // One sink port is enough for a receiver here; what matters is the order of the two records,
    // port 1 before port 0.
    const Bytes rx = Descriptor("KXR35", 8, kDeviceSinkPorts, 1, 1);
    Bytes f = kManualId;
    Append(f, HandRecord(Packet({1, 0, 0x00}), tx, 0x81, Service(0xFF, 0, u"")));
    Append(f, HandRecord(Packet({2, 0, 0x00, 0x01}), rx, 0x83, Service(0xFF, 0, u"")));
    Append(f, HandRecord(Packet({2, 0, 0x00, 0x00}), rx, 0x83, Service(0xFF, 0, u"")));
    // Heads: group 3 named, group 9 (no members) named too, which is ignored.
    Bytes groups = GroupSection(3, 2, u"Stage");
    // Takes a second section for its record 9, bytes 598 to 663, and puts it over the empty record
    // 9 of the first, which gives one section with two named heads.
    Bytes g9 = GroupSection(9, 4, u"Nobody");
    std::copy(g9.begin() + 4 + 9 * 66, g9.begin() + 4 + 10 * 66, groups.begin() + 4 + 9 * 66);
    Append(f, groups);
    TpgReadResult r = DecodeTopologyFile(f);
    ASSERT_EQ(r.status, TpgReadStatus::Ok) << r.error;
    // Read into a document as Open does.
    CTopologyDoc doc;
    doc.SetManual(true);
    // The tree goes in before the groups, because the members point at its nodes. Moving the
    // unique_ptr does not move the nodes, so the pointers in recordOrder are still good.
    doc.Install(std::move(r.root));
    doc.InstallFileGroups(r.recordOrder, r.groups);
    const CGroupChains& chains = doc.Groups();
    ASSERT_NE(chains.GroupHead(3), nullptr);
    ASSERT_NE(chains.GroupHead(1), nullptr);
    // Group 9 has a name in the file but no node claims it, so no head is made for it.
    EXPECT_EQ(chains.GroupHead(9), nullptr);
    // The chain starts at the head and runs through m_pNext; the first member is the one whose
    // record came first, whatever its port number.
    const CGroupNode* first = chains.GroupHead(3)->m_pNext;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_pTNode, doc.Root()->Child(1));
    ASSERT_NE(first->m_pNext, nullptr);
    EXPECT_EQ(first->m_pNext->m_pTNode, doc.Root()->Child(0));
    EXPECT_EQ(chains.GroupHead(3)->m_bIcon, 2);
    EXPECT_EQ(std::u16string(chains.GroupHead(3)->m_szAlias), u"Stage");
    // The head keeps the shifted form, 3 << 1 = 6, as the file does.
    EXPECT_EQ(chains.GroupHead(3)->m_bGNodeNo, 6);
    // Written back: the heads that exist, with their names.
    const TpgGroupHeads heads = GroupHeadsOf(chains);
    ASSERT_TRUE(heads[3].has_value());
    EXPECT_EQ(heads[3]->bIcon, 2);
    // Group 1 had an empty record in the file, yet its head exists because the root is a member,
    // so it is written back too.
    EXPECT_TRUE(heads[1].has_value());
    EXPECT_FALSE(heads[9].has_value());
}

// An address and whether a hand-built file may hold it.
struct StorableCase {
    Bytes packet;
    bool storable;
};

class StorableAddress : public ::testing::TestWithParam<StorableCase> {};

TEST_P(StorableAddress, HopLimitsOfTheFile) {
    EXPECT_EQ(HandBuiltAddressStorable(GetParam().packet.data()), GetParam().storable);
}

// The first layer allows three hops and must have no port, so 30 passes while 31 and 40 do not.
// Deeper layers allow two: 25 is hop 2 on port 5 and passes, 30 does not, and 2F passes with the
// highest port, 15. The layer count has to be from 1 to 7.
INSTANTIATE_TEST_SUITE_P(Addresses, StorableAddress,
                         ::testing::Values(StorableCase{Packet({1, 0, 0x00}), true},
                                           StorableCase{Packet({1, 0, 0x30}), true},
                                           StorableCase{Packet({1, 0, 0x31}), false},
                                           StorableCase{Packet({1, 0, 0x40}), false},
                                           StorableCase{Packet({2, 0, 0x00, 0x25}), true},
                                           StorableCase{Packet({2, 0, 0x00, 0x30}), false},
                                           StorableCase{Packet({5, 0, 0x00, 1, 2, 3, 0x2F}), true},
                                           StorableCase{Packet({5, 0, 0x00, 1, 2, 3, 0x3F}), false},
                                           StorableCase{Packet({0, 0, 0x00}), false},
                                           StorableCase{Packet({8, 0, 0x00}), false}),
                         [](const auto& info) {
                             // The bytes of the packet, its trailing zeros left off.
                             const Bytes& p = info.param.packet;
                             // At least three bytes stay, so an address whose layers are zero
                             // still shows its count and first layer. The count byte keeps the
                             // trimmed names apart, as gtest needs a different name for each case.
                             auto end = p.end();
                             while (end - p.begin() > 3 && end[-1] == 0)
                                 --end;
                             return "Packet_" + orvtest::HexName(Bytes(p.begin(), end));
                         });

// Damaged files: each is refused whole, and nothing of it is kept.
struct DamageCase {
    const char* name;
    // A function, so that a row can build a good file and then damage it in a few steps, and the
    // bytes are made when the test runs.
    std::function<Bytes()> file;
    // Most damage is found in the node records, so a row gives a status just where another one is
    // expected.
    TpgReadStatus status = TpgReadStatus::NodesFailed;
};

void ExpectRefusedWithNothingKept(const DamageCase& c) {
    // Nodes read before the damage was found must be freed again. The count is taken before the
    // decode and once more after the result has gone out of scope.
    const uint32_t before = TNodeCount();
    {
        const TpgReadResult r = DecodeTopologyFile(c.file());
        EXPECT_EQ(r.status, c.status) << r.error;
        EXPECT_EQ(r.root, nullptr);
        EXPECT_TRUE(r.recordOrder.empty());
    }
    EXPECT_EQ(TNodeCount(), before) << "no node leaks";
}

// The records come with correct sums from HandRecord, so a file that is refused without a flipped
// byte is refused for its content.
Bytes HandFile(std::vector<Bytes> records) {
    Bytes f = kManualId;
    for (const Bytes& r : records)
        Append(f, r);
    Append(f, GroupSection(-1, 0, u""));
    return f;
}

// A good root with two ports, 0 and 1, for the rows that damage what comes after it.
const Bytes kRootRec = HandRecord(Packet({1, 0, 0x00}), Descriptor("TX200", 1, kTxFlags, 1, 2), 127,
                                  Service(0xFF, 0, u""));

class DamagedHandBuilt : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedHandBuilt, IsRefusedWithNothingKept) {
    ExpectRefusedWithNothingKept(GetParam());
}

// The first two rows break a sum. The others up to the cut files have right sums and break a rule
// of the tree: the port limit, the order of records, or the one place an address may take.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedHandBuilt,
    ::testing::Values(
        DamageCase{"FlippedChecksum",
                   [] {
                       Bytes f = HandFile({kRootRec});
                       // The sum follows the identifier and the 136 bytes it covers, so this is
                       // its low byte.
                       f[4 + 136] ^= 1;
                       return f;
                   }},
        DamageCase{"FlippedDescriptorByte",
                   [] {
                       Bytes f = HandFile({kRootRec});
                       // Byte 3 of the descriptor, within the product code. The stored sum stays
                       // as it was, so it no longer fits.
                       f[4 + 9 + 3] ^= 0x40;
                       return f;
                   }},
        DamageCase{"MoreThan16Ports",
                   [] {
                       // 17 is one more than a node has port slots. The reader must refuse the
                       // count here, where SinkPortSlots would clamp it to 16.
                       return HandFile({HandRecord(Packet({1, 0, 0x00}),
                                                   Descriptor("TX200", 1, kTxFlags, 1, 17), 127,
                                                   Service(0, 0, u""))});
                   }},
        DamageCase{"FirstRecordNotTheRoot",
                   [] {
                       return HandFile(
                           {HandRecord(Packet({2, 0, 0x00, 0x01}), Descriptor("RX100", 8, 0, 1, 0),
                                       127, Service(0, 0, u""))});
                   }},
        DamageCase{"Orphan",
                   [] {
                       // The parent {2,0,00,01} has no record. The walk tested in node_test.cpp
                       // would stop at the root and answer port 0, so finding some parent is not
                       // enough; its layer must fit as well.
                       return HandFile({kRootRec, HandRecord(Packet({3, 0, 0x00, 0x01, 0x00}),
                                                             Descriptor("RX100", 8, 0, 1, 0), 127,
                                                             Service(0, 0, u""))});
                   }},
        DamageCase{"Duplicate",
                   [] {
                       // The second record claims a slot that the first already fills.
                       const Bytes rx =
                           HandRecord(Packet({2, 0, 0x00, 0x01}), Descriptor("RX100", 8, 0, 1, 0),
                                      127, Service(0, 0, u""));
                       return HandFile({kRootRec, rx, rx});
                   }},
        DamageCase{"SecondRoot",
                   [] {
                       // A root address has no parent and no slot to hang in, so it is good for
                       // the first record alone.
                       return HandFile({kRootRec, kRootRec});
                   }},
        DamageCase{"PortTheParentDoesNotHave",
                   [] {
                       // The root has two ports, so port 5 is past its last one, although the node
                       // has a slot of that number.
                       return HandFile({kRootRec, HandRecord(Packet({2, 0, 0x00, 0x05}),
                                                             Descriptor("RX100", 8, 0, 1, 0), 127,
                                                             Service(0, 0, u""))});
                   }},
        // A file cut anywhere lacks its group section: nothing of it is read, not even the
        // nodes before the cut (the identifier alone would read as an empty topology).
        DamageCase{"IdentifierOnly", [] { return kManualId; }, TpgReadStatus::GroupsFailed},
        DamageCase{"CutInARecord",
                   [] {
                       Bytes f = GoldenHandBuilt();
                       // The cut is 60 bytes into the second record. The root's record is whole,
                       // and still nothing of it may come back.
                       f.resize(4 + 138 + 60);
                       return f;
                   },
                   TpgReadStatus::GroupsFailed},
        DamageCase{"CutAfterTheNodes",
                   [] {
                       Bytes f = GoldenHandBuilt();
                       // The cut is at 418, right after the third record. The nodes are complete,
                       // and the missing section is the sole reason for the refusal.
                       f.resize(4 + 3 * 138);
                       return f;
                   },
                   TpgReadStatus::GroupsFailed},
        DamageCase{"CutInTheGroups",
                   [] {
                       Bytes f = GoldenHandBuilt();
                       // Takes less than one 66-byte record off the end. The last group is an
                       // empty one, but the section must be there in full.
                       f.resize(f.size() - 30);
                       return f;
                   },
                   TpgReadStatus::GroupsFailed}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// A file with no record of either format, whatever it holds, is no topology file; one that
// holds the beginning of a record was one, and was cut.
TEST(TopologyFile, WhatHoldsNoRecordIsNoTopologyFileAtAll) {
    // Takes the identifier by value, so the shared constant stays as it is, and adds bytes of 0x01
    // behind it.
    auto with = [](Bytes id, size_t more) {
        id.resize(id.size() + more, 0x01);
        return id;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        TpgReadStatus status;
        TpgProblem problem;
    };
    // The status says where reading stopped, the problem says what kind of file it was. Fewer than
    // four bytes are Short even when they begin like an identifier. An identifier alone and one
    // with a byte after it get the same status, but that one byte turns NotTopology into Cut.
    const std::vector<Case> cases = {
        {"empty", {}, TpgReadStatus::Short, TpgProblem::NotTopology},
        {"one byte", {0x12}, TpgReadStatus::Short, TpgProblem::NotTopology},
        {"three bytes", {0x12, 0xAB, 0x34}, TpgReadStatus::Short, TpgProblem::NotTopology},
        {"foreign", {1, 2, 3, 4, 5, 6}, TpgReadStatus::UnknownId, TpgProblem::NotTopology},
        {"hand-built identifier alone", kManualId, TpgReadStatus::GroupsFailed,
         TpgProblem::NotTopology},
        {"detected identifier alone", kDetectedId, TpgReadStatus::NodesFailed,
         TpgProblem::NotTopology},
        {"hand-built identifier and a byte", with(kManualId, 1), TpgReadStatus::GroupsFailed,
         TpgProblem::Cut},
        {"detected identifier and a byte", with(kDetectedId, 1), TpgReadStatus::NodesFailed,
         TpgProblem::Cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TpgReadResult r = DecodeTopologyFile(c.bytes);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_EQ(r.root, nullptr);
    }
}

// ---- detected ----

// Root with 3 ports: port 0 empty, port 1 a device of 2 ports with a device on its port 1,
// port 2 empty.
Bytes GoldenDetected() {
    // A record is packet, descriptor and service block, each with its own sum (11, 56 and 36
    // bytes), and then one 11-byte entry for each port. An entry of zeros is an empty port.
    // Another entry holds the child's packet and is followed at once by the child's whole record,
    // which repeats that packet; the parent's next entry comes after the child's last one. The
    // receiver has no ports, so after it the file returns to port 2 of the root.
    Bytes f = kDetectedId;
    AppendChecked(f, Packet({1, 0, 0x00}));
    AppendChecked(f, Descriptor("MX1600", 7, kDeviceSinkPorts, 3, 3));
    AppendChecked(f, Bytes(34, 0));
    AppendChecked(f, Bytes(9, 0));
    AppendChecked(f, Packet({2, 0, 0x00, 0x01})); // the entry of port 1
    AppendChecked(f, Packet({2, 0, 0x00, 0x01})); // that node's own record
    AppendChecked(f, Descriptor("SP0200", 2, kDeviceSinkPorts, 1, 2));
    AppendChecked(f, Bytes(34, 0));
    AppendChecked(f, Bytes(9, 0));
    AppendChecked(f, Packet({3, 0, 0x00, 0x01, 0x01}));
    AppendChecked(f, Packet({3, 0, 0x00, 0x01, 0x01}));
    AppendChecked(f, Descriptor("RX100", 8, 0, 1, 0));
    AppendChecked(f, Bytes(34, 0));
    AppendChecked(f, Bytes(9, 0)); // root port 2
    return f;
}

// The same tree in memory. The service blocks are the 34-byte form, which carries no alias, and
// the group byte is 0, as this format has no place for a group.
std::unique_ptr<CTuningNode> DetectedTree() {
    auto root = MakeNode(Packet({1, 0, 0x00}), Descriptor("MX1600", 7, kDeviceSinkPorts, 3, 3), 0,
                         Bytes(34, 0));
    CTuningNode* sp = root->SetChild(1, MakeNode(Packet({2, 0, 0x00, 0x01}),
                                                 Descriptor("SP0200", 2, kDeviceSinkPorts, 1, 2), 0,
                                                 Bytes(34, 0)));
    sp->SetChild(1, MakeNode(Packet({3, 0, 0x00, 0x01, 0x01}), Descriptor("RX100", 8, 0, 1, 0), 0,
                             Bytes(34, 0)));
    return root;
}

TEST(DetectedTopologyFile, WriterGivesTheLayoutAndTheReaderTheTree) {
    auto tree = DetectedTree();
    Bytes written;
    ASSERT_TRUE(EncodeDetectedTopology(tree.get(), &written));
    EXPECT_EQ(written, GoldenDetected());
    const TpgReadResult r = DecodeTopologyFile(GoldenDetected());
    ASSERT_EQ(r.status, TpgReadStatus::Ok) << r.error;
    EXPECT_EQ(r.bManual, 0);
    ExpectSameTree(r.root.get(), tree.get());
    // Unlike the hand-built writer, this one refuses a null root: the format has no form for an
    // empty topology, and its identifier alone does not open.
    EXPECT_FALSE(EncodeDetectedTopology(nullptr, &written));
}

TEST(DetectedTopologyFile, ASevenLayerNodeRoundTrips) {
    auto root = MakeNode(Packet({1, 0, 0x00}), Descriptor("SP0200", 2, kDeviceSinkPorts, 1, 1), 0,
                         Bytes(34, 0));
    CTuningNode* n = root.get();
    // Adds layers 2 to 7 below the root, one device on port 0 of the one before. The address can
    // be set only after the child hangs in its slot and the parent has its own.
    for (int layer = 2; layer <= 7; ++layer) {
        n = n->SetChild(0, Create());
        // The copied descriptor gives the node one port, without which the writer would have no
        // entry for the next layer. These nodes have no service block of their own.
        n->m_NodeDescX = root->m_NodeDescX;
        ASSERT_TRUE(SetChildAddress(n->m_pParent ? n->m_pParent : root.get(), 0));
    }
    // Layer 7 fills the address, so the last device is given no port on which a child would need
    // an eighth layer.
    n->m_NodeDescX.bTotal_Sink_Ports = 0;
    Bytes written;
    ASSERT_TRUE(EncodeDetectedTopology(root.get(), &written));
    const TpgReadResult r = DecodeTopologyFile(written);
    ASSERT_EQ(r.status, TpgReadStatus::Ok) << r.error;
    const CTuningNode* back = r.root.get();
    // Stops at null, so a branch that was cut short fails the check below and does not crash the
    // walk.
    for (int layer = 2; layer <= 7; ++layer)
        back = back ? back->Child(0) : nullptr;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_bAddressPacket[0], 7);
}

// Flipping one checksum byte of each part of each record refuses the file, leaking nothing.
TEST(DetectedTopologyFile, EveryFlippedChecksumIsRefused) {
    const Bytes golden = GoldenDetected();
    // Offsets of every checksum: each checked block is followed by two sum bytes.
    std::vector<size_t> sums;
    size_t at = 4;
    // The lengths follow the file: root record with the entries of ports 0 and 1, the device on
    // port 1 with its two entries, the receiver's record, and the entry of root port 2.
    for (size_t len : {9, 54, 34, 9, 9, 9, 54, 34, 9, 9, 9, 54, 34, 9}) {
        at += len;
        sums.push_back(at);
        at += 2;
    }
    // Checks the list against the golden file: 4 identifier bytes, 336 bytes of blocks and 14 sums
    // make 368. If the file's layout changes, this fails before the flips land on the wrong bytes.
    ASSERT_EQ(at, golden.size());
    for (size_t s : sums) {
        Bytes f = golden;
        // Flips one bit in the low byte of the sum and leaves the block itself good. The later the
        // sum, the more nodes exist already and have to be freed.
        f[s] ^= 0x01;
        const uint32_t before = TNodeCount();
        {
            const TpgReadResult r = DecodeTopologyFile(f);
            EXPECT_EQ(r.status, TpgReadStatus::NodesFailed) << "sum at " << s;
            EXPECT_EQ(r.root, nullptr);
        }
        EXPECT_EQ(TNodeCount(), before);
    }
}

// The record of the root's device on port 1 in GoldenDetected, and its packet's place.
constexpr size_t kPort1Record = 4 + 11 + 56 + 36 + 11 + 11;

// GoldenDetected with the packet of the record on root port 1 replaced (its checksum right).
Bytes DetectedWithPort1Record(std::initializer_list<uint8_t> packet) {
    // The record starts at 129, after the identifier, the root's three parts and two port entries.
    // The entry just before it still names port 1, and the new packet has the same 11 bytes with
    // its sum, so nothing behind it moves.
    Bytes f = GoldenDetected();
    Bytes checked;
    AppendChecked(checked, Packet(packet));
    std::copy(checked.begin(), checked.end(), f.begin() + kPort1Record);
    return f;
}

class DamagedDetected : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedDetected, IsRefusedWithNothingKept) {
    ExpectRefusedWithNothingKept(GetParam());
}

// Covers cuts at several depths and packets that are well formed but out of place.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedDetected,
    ::testing::Values(
        DamageCase{"IdentifierOnly", [] { return kDetectedId; }},
        DamageCase{"CutInTheRootRecord",
                   [] {
                       Bytes f = GoldenDetected();
                       // 30 bytes into the root's descriptor part, after its packet has been read
                       // and accepted.
                       f.resize(4 + 11 + 30);
                       return f;
                   }},
        DamageCase{"CutInAChildRecord",
                   [] {
                       Bytes f = GoldenDetected();
                       // 20 bytes into the child's descriptor, when the root's own data has been
                       // read, so the refusal has to give up the root as well.
                       f.resize(kPort1Record + 11 + 20);
                       return f;
                   }},
        // The entry names port 1, the record after it another address: they contradict.
        DamageCase{"ChildRecordRepeatsTheRootsAddress",
                   [] {
                       return DetectedWithPort1Record({1, 0, 0x00});
                   }},
        DamageCase{"ChildRecordOfAnotherPort",
                   [] {
                       // Port 2 is a real port of the root, so the address is valid in itself; it
                       // just differs from the entry before it.
                       return DetectedWithPort1Record({2, 0, 0x00, 0x02});
                   }},
        DamageCase{"RootRecordOfAChild",
                   [] {
                       // Replaces the packet right after the identifier. The first record must
                       // carry the root's address, here as in the hand-built format.
                       Bytes f = GoldenDetected();
                       Bytes checked;
                       AppendChecked(checked, Packet({2, 0, 0x00, 0x01}));
                       std::copy(checked.begin(), checked.end(), f.begin() + 4);
                       return f;
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// What the reader takes it gives back to the writer byte for byte; an entry whose layer count is
// above 7 is an empty port, and bytes after the root's record are not read.
TEST(DetectedTopologyFile, AnEmptyEntryOfAnyLayerCountAndTrailingBytesStillOpen) {
    Bytes f = GoldenDetected();
    const size_t used = f.size();
    Bytes entry;
    AppendChecked(entry, Packet({9, 0, 0x00, 0x07}));
    // This must come before the trailing bytes are added, as it finds the last entry, 9 bytes and
    // their sum, by counting back from the end.
    std::copy(entry.begin(), entry.end(), f.end() - 11); // root port 2
    Append(f, {0xDE, 0xAD, 0xBE, 0xEF});
    const TpgReadResult r = DecodeTopologyFile(f);
    ASSERT_EQ(r.status, TpgReadStatus::Ok) << r.error;
    // The reader reports where the root's record ended, so the four added bytes are not counted.
    EXPECT_EQ(r.used, used);
    ExpectSameTree(r.root.get(), DetectedTree().get());
    Bytes saved;
    ASSERT_TRUE(EncodeDetectedTopology(r.root.get(), &saved));
    // The odd entry comes back as zeros and the trailing bytes are gone, since the writer works
    // from the tree and not from the bytes read.
    EXPECT_EQ(saved, GoldenDetected());
}

TEST(DetectedTopologyFile, AChildEntryThatIsNotItsPortsAddressIsRefused) {
    Bytes f = kDetectedId;
    AppendChecked(f, Packet({1, 0, 0x00}));
    AppendChecked(f, Descriptor("MX1600", 7, kDeviceSinkPorts, 1, 1));
    AppendChecked(f, Bytes(34, 0));
    // Entry and record agree with each other and the sums are right. What does not fit is the
    // place: the first entry belongs to port 0, so the child's address would have to end in 00.
    AppendChecked(f, Packet({2, 0, 0x00, 0x05})); // port 0's entry names port 5
    AppendChecked(f, Packet({2, 0, 0x00, 0x05}));
    AppendChecked(f, Descriptor("RX100", 8, 0, 1, 0));
    AppendChecked(f, Bytes(34, 0));
    EXPECT_EQ(DecodeTopologyFile(f).status, TpgReadStatus::NodesFailed);
}

} // namespace
