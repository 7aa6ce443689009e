// The topology-file reader: whatever the bytes, it reads or refuses without harm; a refused file
// keeps nothing; what it reads is every record it took, and saves and reads back to the same
// file.
#include "tests/fuzz/fuzztarget.h"

#include "topology/core/topologyfile.h"

#include <cstring>

using namespace orv;

namespace {

std::vector<uint8_t> Save(const TpgReadResult& r) {
    std::vector<uint8_t> out;
    if (r.bManual)
        out = EncodeHandBuiltTopology(r.root.get(), r.groups);
    else
        EncodeDetectedTopology(r.root.get(), &out);
    return out;
}

std::unique_ptr<CTuningNode> Node(std::initializer_list<uint8_t> packet, uint8_t type,
                                  uint8_t sinks, uint16_t flags) {
    auto n = Create();
    std::copy(packet.begin(), packet.end(), n->m_bAddressPacket);
    std::memcpy(n->m_NodeDescX.Product_Code, "TX200   ", 8);
    n->m_NodeDescX.Prod_Type = type;
    n->m_NodeDescX.bTotal_Sink_Ports = sinks;
    n->m_NodeDescX.wDeviceFlags = flags;
    n->m_pService = std::make_unique<TNODE_SERVICE>();
    n->m_pService->szAlias[0] = u'A';
    return n;
}

size_t CountNodes(const CTuningNode* node) {
    if (!node)
        return 0;
    size_t n = 1;
    for (int i = 0; i < kChildSlots; ++i)
        n += CountNodes(node->Child(i));
    return n;
}

// The hand-built records the writer keeps: a node beyond the file's hop limit goes with its
// branch.
size_t CountStorable(const CTuningNode* node) {
    if (!node || !HandBuiltAddressStorable(node->m_bAddressPacket))
        return 0;
    size_t n = 1;
    for (int i = 0; i < kChildSlots; ++i)
        n += CountStorable(node->Child(i));
    return n;
}

} // namespace

std::vector<orvfuzz::Input> orvfuzz::Seeds() {
    std::vector<Input> seeds;
    auto hand = Node({1, 0, 0x00}, 1, 2, kDeviceSinkPorts | kDeviceExpansionPort);
    hand->SetChild(1, Node({2, 0, 0x00, 0x01}, 8, 0, 0));
    hand->SetChild(16, Node({1, 0, 0x10}, 1, 2, kDeviceSinkPorts | kDeviceExpansionPort));
    TpgGroupHeads heads;
    heads[2] = TpgGroupHead{4, 1, {u'G'}};
    hand->Child(1)->m_bGroupNo = 0x82;
    seeds.push_back(EncodeHandBuiltTopology(hand.get(), heads));
    seeds.push_back(EncodeHandBuiltTopology(nullptr, {}));
    auto detected = Node({1, 0, 0x00}, 7, 3, kDeviceSinkPorts);
    detected->SetChild(2, Node({2, 0, 0x00, 0x02}, 8, 0, 0));
    Input d;
    EncodeDetectedTopology(detected.get(), &d);
    seeds.push_back(d);
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const TpgReadResult first = DecodeTopologyFile(bytes);
    if (first.status != TpgReadStatus::Ok) {
        ORV_FUZZ_CHECK(first.root == nullptr && first.recordOrder.empty());
        return 0;
    }
    ORV_FUZZ_CHECK(first.root || first.bManual);
    ORV_FUZZ_CHECK(first.used <= bytes.size());
    // Every record read is one node of the tree, and the writer gives each the bytes it took
    // (a hand-built node beyond the hop limit is left out by the writer, with its branch).
    const std::vector<uint8_t> saved = Save(first);
    if (first.bManual) {
        const size_t frame = 4 + 4 + kTpgGroupCount * kTpgGroupRecordSize;
        ORV_FUZZ_CHECK(CountNodes(first.root.get()) == first.recordOrder.size());
        ORV_FUZZ_CHECK(first.used == frame + kTpgHandBuiltRecordSize * first.recordOrder.size());
        ORV_FUZZ_CHECK(saved.size() ==
                       frame + kTpgHandBuiltRecordSize * CountStorable(first.root.get()));
    } else {
        ORV_FUZZ_CHECK(saved.size() == first.used);
    }
    // What was read saves, reads back whole, and saves to the same bytes again.
    const TpgReadResult second = DecodeTopologyFile(saved);
    ORV_FUZZ_CHECK(second.status == TpgReadStatus::Ok);
    ORV_FUZZ_CHECK(Save(second) == saved);
    return 0;
}
