/*
 * Turns a tree of CTuningNode into the bytes of a topology file and back, in two formats told
 * apart by a four-byte identifier. The hand-built format is a flat run of fixed-size records,
 * parent before child, then a second identifier and a fixed number of group records; its reader
 * finds each node's place from the address in the record. The detected format nests each child's
 * record behind the port entry that announces it. Decoding builds a detached tree and hands it
 * over only on success; ApplyTopologyGroups then replays the record order on the group chains.
 */
#include "topology/core/topologyfile.h"

#include "link/byteorder.h"
#include "link/common.h"
#include "platform/trace.h"

#include <cstring>

namespace orv {

namespace {

// One field list serves both directions: a record's fields are listed once and walked by a
// writer (appends) or a reader (copies out, failing on a short file).
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : m_out(out) {}
    // The bytes must not lie inside the vector being appended to, since the insert may move its
    // storage.
    bool operator()(uint8_t* bytes, size_t n) {
        m_out.insert(m_out.end(), bytes, bytes + n);
        return true;
    }

private:
    std::vector<uint8_t>& m_out;
};

class ByteReader {
public:
    explicit ByteReader(const std::vector<uint8_t>& in) : m_in(in) {}
    // A read that does not fit copies nothing and leaves the position where it was, but fields
    // read before it in the same record stay consumed.
    bool operator()(uint8_t* bytes, size_t n) {
        if (Remaining() < n)
            return false;
        std::memcpy(bytes, m_in.data() + m_pos, n);
        m_pos += n;
        return true;
    }
    // The position moves only after a successful bounds check, so it cannot pass the end and this
    // subtraction cannot wrap.
    size_t Remaining() const { return m_in.size() - m_pos; }
    size_t Position() const { return m_pos; }
    // Makes no check of its own: the caller must first compare Remaining with the number of bytes
    // it will look at.
    const uint8_t* Peek() const { return m_in.data() + m_pos; }

private:
    const std::vector<uint8_t>& m_in;
    size_t m_pos = 0;
};

// The hand-built node record without its checksum (136 bytes).
struct HandRecord {
    // Only byte arrays and single bytes are used, so there is no padding and sizeof(HandRecord) is
    // the length in the file. ReadHandNodes relies on that; a wider field here would break its
    // length test.
    uint8_t packet[kAddressPacketSize] = {};
    uint8_t desc[kNodeDescriptorSize] = {};
    uint8_t group = 0;
    uint8_t service[kServiceSizeHandBuilt] = {};
};

// The && chain runs left to right, so the order of these calls is the layout in the file, and the
// first short read stops the rest.
template <class Io> bool HandRecordFields(Io& io, HandRecord& r) {
    return io(r.packet, sizeof r.packet) && io(r.desc, sizeof r.desc) && io(&r.group, 1) &&
           io(r.service, sizeof r.service);
}

// The group record without its sum (64 bytes).
struct GroupRecord {
    uint8_t magic[4] = {};
    uint8_t zero4[16] = {};
    uint8_t indexByte = 0;
    uint8_t icon = 0;
    uint8_t alias[2 * kAliasUnits] = {};
    uint8_t zero62[2] = {};
};

template <class Io> bool GroupRecordFields(Io& io, GroupRecord& r) {
    return io(r.magic, 4) && io(r.zero4, 16) && io(&r.indexByte, 1) && io(&r.icon, 1) &&
           io(r.alias, sizeof r.alias) && io(r.zero62, 2);
}

// The sum wraps modulo 65536. Group records store it as it is, node blocks store its negative.
uint16_t Sum16Of(const uint8_t* bytes, size_t n) {
    uint16_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum = static_cast<uint16_t>(sum + bytes[i]);
    return sum;
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    uint8_t b[2];
    PutLe16(b, v);
    out.insert(out.end(), b, b + 2);
}

bool ReadU16(ByteReader& in, uint16_t* v) {
    uint8_t b[2];
    if (!in(b, 2))
        return false;
    *v = Le16(b);
    return true;
}

// A block followed by its node checksum.
void PutChecked(std::vector<uint8_t>& out, const uint8_t* bytes, size_t n) {
    out.insert(out.end(), bytes, bytes + n);
    PutU16(out, TpgNodeChecksum(bytes, n));
}

bool ReadChecked(ByteReader& in, uint8_t* bytes, size_t n) {
    // On failure the buffer may already be overwritten and the position moved, so callers give up
    // instead of trying again.
    uint16_t sum = 0;
    return in(bytes, n) && ReadU16(in, &sum) && sum == TpgNodeChecksum(bytes, n);
}

// As ReadChecked; on failure *problem says whether the file ended first or the sum was wrong.
bool ReadChecked(ByteReader& in, uint8_t* bytes, size_t n, TpgProblem* problem) {
    // Measured before the read, which moves the position. With n = 10 and 11 bytes left, the sum
    // cannot be complete, so the failure counts as Cut; with 12 left it counts as Damaged.
    const bool whole = in.Remaining() >= n + 2;
    if (ReadChecked(in, bytes, n))
        return true;
    *problem = whole ? TpgProblem::Damaged : TpgProblem::Cut;
    return false;
}

// ---- hand-built ----

void WriteHandNode(CTuningNode* node, std::vector<uint8_t>& out) {
    // Returning here drops the whole branch, not just this node: a child written without its
    // parent's record would make LinkHandNode refuse the file.
    if (!HandBuiltAddressStorable(node->m_bAddressPacket))
        return;
    HandRecord r;
    std::memcpy(r.packet, node->m_bAddressPacket, sizeof r.packet);
    EncodeNodeDescriptor(node->m_NodeDescX, r.desc);
    r.group = node->m_bGroupNo;
    if (node->m_pService) {
        // This changes the live tree as well as the file, which is why saving takes a node that is
        // not const.
        node->m_pService->bSetting[0] = 0xFF; // every temporary mode back to 3 on save
        EncodeService(*node->m_pService, r.service, sizeof r.service);
    }
    // The checksum must cover this record alone, so its start is remembered; earlier records are
    // already in the same vector.
    const size_t start = out.size();
    ByteWriter w(out);
    HandRecordFields(w, r);
    PutU16(out, TpgNodeChecksum(out.data() + start, out.size() - start));
    // Children follow their parent, sink ports in rising order and the expansion child last. The
    // reader needs the parent linked before any of its children appear.
    for (int i = 0; i < SinkPortSlots(*node); ++i)
        if (CTuningNode* child = node->Child(i))
            WriteHandNode(child, out);
    if (CTuningNode* child = node->Child(kExpansionSlot))
        WriteHandNode(child, out);
}

bool HandPacketStartsRecord(const uint8_t* p) {
    // Byte 0 is the number of layers, byte 1 is zero, and from byte 2 on there is one byte per
    // layer. Byte 2 belongs to the root layer, whose cascade runs from 0x00 to 0x30 in steps of
    // 0x10.
    return p[0] >= 1 && p[0] <= kMaxPacketLayers && p[1] == 0 &&
           (p[2] == 0x00 || p[2] == 0x10 || p[2] == 0x20 || p[2] == 0x30);
}

bool SamePacket(const uint8_t* a, const uint8_t* b) {
    return std::memcmp(a, b, kAddressPacketSize) == 0;
}

// Links node into the detached tree at the place its packet names, or says why it cannot.
const char* LinkHandNode(std::unique_ptr<CTuningNode>& root, std::unique_ptr<CTuningNode> node) {
    // The result is null on success, otherwise a fixed text for the error message. The node is
    // taken by value, so a refusal before it is linked frees it.
    static const uint8_t kRootPacket[kAddressPacketSize] = {1, 0, 0};
    if (!root) {
        if (!SamePacket(node->m_bAddressPacket, kRootPacket))
            return "the first record is not the root";
        root = std::move(node);
        return nullptr;
    }
    CTuningNode* parent = nullptr;
    uint8_t port = 0;
    // Two outcomes are refused separately: no parent found for the address, and an address that is
    // itself a root's, which succeeds with a null parent.
    if (!FindParentByAddress(root.get(), node->m_bAddressPacket, &parent, &port))
        return "a record has no parent";
    if (!parent)
        return "a second root";
    // The parent's flags and port count come from its decoded descriptor, so a record must be
    // decoded before it is linked.
    const bool hasSlot = port == kExpansionSlot
                             ? (parent->m_NodeDescX.wDeviceFlags & kDeviceExpansionPort) != 0
                             : port < SinkPortSlots(*parent);
    if (!hasSlot)
        return "a record on a port its parent does not have";
    // The node already in the slot is also in the record order list, so it must not be displaced
    // by a second one.
    if (parent->Child(port))
        return "two records for one port";
    uint8_t packet[kAddressPacketSize];
    // SetChildAddress writes the address anew in the linked node, so the one from the file is kept
    // aside for the comparison.
    std::memcpy(packet, node->m_bAddressPacket, sizeof packet);
    CTuningNode* linked = parent->SetChild(port, std::move(node));
    // The packet must be the one the parent's slot gives (an address that wraps or skips a
    // layer would make two nodes answer to one address).
    if (!linked || !SetChildAddress(parent, port) ||
        !SamePacket(linked->m_bAddressPacket, packet)) {
        parent->ReleaseChild(port);
        return "a record whose address is not its port's";
    }
    linked->m_bParentPort = port;
    return nullptr;
}

TpgReadStatus ReadHandNodes(ByteReader& in, std::unique_ptr<CTuningNode>& root,
                            std::vector<CTuningNode*>* order, std::string* error,
                            TpgProblem* problem) {
    for (;;) {
        // Running out of bytes here is still Ok; the missing group section is noticed by
        // ReadGroups afterwards. Ok may also leave root null, when the group section follows the
        // first identifier directly.
        if (in.Remaining() < kAddressPacketSize)
            return TpgReadStatus::Ok;
        if (!HandPacketStartsRecord(in.Peek()))
            return TpgReadStatus::Ok; // the second identifier ends the node section
        HandRecord r;
        if (in.Remaining() < sizeof(HandRecord))
            return TpgReadStatus::Ok; // a cut record ends the section; the groups are missing
        HandRecordFields(in, r);
        uint16_t sum = 0;
        // The record is laid out again through the same field list, so the checksum runs over
        // exactly the bytes that were read.
        std::vector<uint8_t> flat;
        ByteWriter w(flat);
        HandRecordFields(w, r);
        if (!ReadU16(in, &sum) || sum != TpgNodeChecksum(flat.data(), flat.size())) {
            *error = "Error: Node checksum is incorrect\r\n";
            *problem = in.Remaining() == 0 ? TpgProblem::Cut : TpgProblem::Damaged;
            return TpgReadStatus::NodesFailed;
        }
        std::unique_ptr<CTuningNode> node = Create();
        std::memcpy(node->m_bAddressPacket, r.packet, sizeof r.packet);
        DecodeNodeDescriptor(r.desc, sizeof r.desc, &node->m_NodeDescX);
        // Tested before linking, so no node with a larger port count enters the tree.
        if (node->m_NodeDescX.bTotal_Sink_Ports > kMaxSinkPorts) {
            *error = "a record with more than 16 ports";
            *problem = TpgProblem::Damaged;
            return TpgReadStatus::NodesFailed;
        }
        node->m_bGroupNo = r.group;
        node->m_pService = std::make_unique<TNODE_SERVICE>();
        DecodeService(r.service, sizeof r.service, node->m_pService.get());
        // The kind is not stored in the record; it follows from the product code.
        node->m_bKXRDeviceType = KindFromProductCode(node->m_NodeDescX.Product_Code);
        // Taken before the move below empties the owning pointer. The list holds plain pointers,
        // valid only as long as the tree lives.
        CTuningNode* read = node.get();
        if (const char* why = LinkHandNode(root, std::move(node))) {
            *error = why;
            *problem = TpgProblem::Contradictory;
            return TpgReadStatus::NodesFailed;
        }
        order->push_back(read);
    }
}

bool ReadGroups(ByteReader& in, TpgGroupHeads* groups) {
    uint8_t id[4];
    if (!in(id, 4) || std::memcmp(id, TPG_ID_MANUAL, 4) != 0)
        return false;
    // Filled aside, so the caller's groups stay untouched unless the whole section is present.
    TpgGroupHeads read;
    for (int i = 0; i < kTpgGroupCount; ++i) {
        GroupRecord g;
        if (!GroupRecordFields(in, g))
            return false;
        uint16_t sum = 0;
        if (!ReadU16(in, &sum))
            return false;
        std::vector<uint8_t> flat;
        ByteWriter w(flat);
        GroupRecordFields(w, g);
        // A record that fails these tests loses only its own group, and reading goes on with the
        // next one. An empty group is written as zeros with sum 0, so its sum is right and the
        // magic is what tells it apart.
        if (sum != Sum16Of(flat.data(), flat.size()) || Le32(g.magic) != GNODE_MAGIC ||
            g.indexByte >= 2 * kTpgGroupCount)
            continue;
        TpgGroupHead head;
        head.bIndexByte = g.indexByte;
        head.bIcon = g.icon;
        for (int u = 0; u < kAliasUnits; ++u)
            head.szAlias[u] = Le16(g.alias + 2 * u);
        // The slot comes from the index byte, not from the record's position: 6 and 7 both give
        // slot 3. If two records name one slot, the later one stands.
        read[g.indexByte / 2] = head;
    }
    *groups = read;
    return true;
}

void WriteGroups(const TpgGroupHeads& heads, std::vector<uint8_t>& out) {
    out.insert(out.end(), TPG_ID_MANUAL, TPG_ID_MANUAL + 4);
    // Every group gets a record, used or not, because the reader expects exactly kTpgGroupCount of
    // them.
    for (int i = 0; i < kTpgGroupCount; ++i) {
        GroupRecord g;
        if (heads[i]) {
            const TpgGroupHead& h = *heads[i];
            PutLe32(g.magic, GNODE_MAGIC);
            g.indexByte = h.bIndexByte;
            g.icon = h.bIcon;
            for (int u = 0; u < kAliasUnits; ++u)
                PutLe16(g.alias + 2 * u, h.szAlias[u]);
        }
        const size_t start = out.size();
        ByteWriter w(out);
        GroupRecordFields(w, g);
        const uint16_t sum = heads[i] ? Sum16Of(out.data() + start, out.size() - start) : 0;
        PutU16(out, sum);
    }
}

// ---- detected ----

void WriteDetectedNode(const CTuningNode* node, std::vector<uint8_t>& out) {
    // Address, descriptor and service block each carry their own checksum, in the order
    // ReadDetectedNode expects. Only children on sink ports are written in this format.
    PutChecked(out, node->m_bAddressPacket, kAddressPacketSize);
    uint8_t desc[kNodeDescriptorSize];
    EncodeNodeDescriptor(node->m_NodeDescX, desc);
    PutChecked(out, desc, sizeof desc);
    uint8_t service[kServiceSizeDetected] = {};
    if (node->m_pService)
        EncodeService(*node->m_pService, service, sizeof service);
    PutChecked(out, service, sizeof service);
    for (int i = 0; i < SinkPortSlots(*node); ++i) {
        const CTuningNode* child = node->Child(i);
        // An empty port is still written, as a zero entry with its checksum; the zero layer count
        // tells the reader that no child record follows.
        uint8_t entry[kAddressPacketSize] = {};
        if (child)
            std::memcpy(entry, child->m_bAddressPacket, sizeof entry);
        PutChecked(out, entry, sizeof entry);
        if (child)
            WriteDetectedNode(child, out);
    }
}

// The node must already have the address of its slot, set by the caller, because the record is
// checked against it. On failure the half-filled node is left for the caller to release.
bool ReadDetectedNode(ByteReader& in, CTuningNode* node, std::string* error, TpgProblem* problem) {
    uint8_t packet[kAddressPacketSize];
    if (!ReadChecked(in, packet, sizeof packet, problem)) {
        *error = "Error: bAddress checksum is incorrect\r\n";
        return false;
    }
    // The record must be the one of the slot it fills: a record naming another address (an
    // ancestor's, another port's) contradicts the entry before it, and reading on would take
    // the rest of that record for entries and leave a node with no descriptor.
    const int n = node->m_bAddressPacket[0];
    // Only the bytes in use are compared: the count, the zero byte and one byte per layer. At
    // layer 3 that is five bytes; whatever follows them is ignored.
    if (std::memcmp(packet, node->m_bAddressPacket, static_cast<size_t>(n) + 2) != 0) {
        *error = "a record whose address is not that of its slot";
        *problem = TpgProblem::Contradictory;
        return false;
    }
    uint8_t desc[kNodeDescriptorSize];
    if (!ReadChecked(in, desc, sizeof desc, problem)) {
        *error = "Error: m_pNodeDescX checksum is incorrect\r\n";
        return false;
    }
    DecodeNodeDescriptor(desc, sizeof desc, &node->m_NodeDescX);
    if (node->m_NodeDescX.bTotal_Sink_Ports > kMaxSinkPorts) {
        *error = "a record with more than 16 ports";
        *problem = TpgProblem::Damaged;
        return false;
    }
    uint8_t service[kServiceSizeDetected];
    if (!ReadChecked(in, service, sizeof service, problem)) {
        *error = "Error:m_pService checksum is incorrect\r\n";
        return false;
    }
    node->m_pService = std::make_unique<TNODE_SERVICE>();
    DecodeService(service, sizeof service, node->m_pService.get());
    // The number of entries comes from the descriptor just decoded, so a wrong count would shift
    // everything read after it.
    for (int i = 0; i < node->m_NodeDescX.bTotal_Sink_Ports; ++i) {
        uint8_t entry[kAddressPacketSize];
        if (!ReadChecked(in, entry, sizeof entry, problem)) {
            *error = "Error: bSinkPortNodeConnectedAddress checksum is incorrect\r\n";
            node->m_pService.reset();
            return false;
        }
        if (entry[0] < 1 || entry[0] > kMaxPacketLayers)
            continue;
        CTuningNode* child = node->SetChild(i, Create());
        // The entry must be the address this port gives; a 7-layer node has no children.
        const bool fits = child && SetChildAddress(node, static_cast<uint8_t>(i)) &&
                          std::memcmp(entry, child->m_bAddressPacket,
                                      static_cast<size_t>(child->m_bAddressPacket[0]) + 2) == 0;
        if (!fits) {
            *error = "a child entry that is not its port's address";
            *problem = TpgProblem::Contradictory;
            node->ReleaseChild(i);
            node->m_pService.reset();
            return false;
        }
        // The child's record starts right after its entry, so it must be read to its end before
        // the next port's entry. Each call goes one layer deeper, which bounds the recursion by
        // kMaxPacketLayers.
        if (!ReadDetectedNode(in, child, error, problem)) {
            node->ReleaseChild(i);
            node->m_pService.reset();
            return false;
        }
    }
    return true;
}

} // namespace

uint16_t TpgNodeChecksum(const uint8_t* bytes, size_t n) {
    // The negated sum makes a block and its checksum add up to zero modulo 65536: bytes summing to
    // 0x0123 give 0xFEDD.
    return static_cast<uint16_t>(0u - Sum16Of(bytes, n));
}

bool HandBuiltAddressStorable(const uint8_t packet[kAddressPacketSize]) {
    const int n = packet[0];
    if (n < 1 || n > kMaxPacketLayers)
        return false;
    // The byte of the node's own layer: expansion hops in the high half, port in the low half.
    // Below layer 1, 0x25 (port 5, hop 2) can be stored and 0x35 cannot; at layer 1, 0x30 is the
    // last place. Higher layers are not looked at, so a walk must test each ancestor too, as
    // WriteHandNode does.
    const uint8_t last = packet[n + 1];
    if (n > 1)
        return (last >> 4) < 3;
    return last <= 0x30;
}

// A null root gives a file with groups only, which decodes as Ok without a root.
std::vector<uint8_t> EncodeHandBuiltTopology(CTuningNode* root, const TpgGroupHeads& heads) {
    std::vector<uint8_t> out(TPG_ID_MANUAL, TPG_ID_MANUAL + 4);
    if (root)
        WriteHandNode(root, out);
    WriteGroups(heads, out);
    return out;
}

bool EncodeDetectedTopology(const CTuningNode* root, std::vector<uint8_t>* out) {
    if (!root)
        return false;
    // Replaces whatever the vector held; with a null root it is left untouched.
    out->assign(TPG_ID_DETECTED, TPG_ID_DETECTED + 4);
    WriteDetectedNode(root, *out);
    return true;
}

TpgGroupHeads GroupHeadsOf(const CGroupChains& chains) {
    TpgGroupHeads heads;
    for (int i = 0; i < kTpgGroupCount; ++i) {
        const CGroupNode* g = chains.GroupHead(i);
        if (!g)
            continue;
        TpgGroupHead h;
        // The index sits above the lowest bit, so group 3 is stored as 6, and ReadGroups halves it
        // again.
        h.bIndexByte = static_cast<uint8_t>(i << 1);
        h.bIcon = g->m_bIcon;
        std::memcpy(h.szAlias, g->m_szAlias, sizeof h.szAlias);
        heads[i] = h;
    }
    return heads;
}

void ApplyTopologyGroups(CGroupChains& chains, const std::vector<CTuningNode*>& recordOrder,
                         const TpgGroupHeads& heads) {
    // Joining comes first, since an icon and alias can be put only on a group that has a head by
    // then; stored data for any other group is skipped.
    for (CTuningNode* node : recordOrder) {
        // The group byte is read from the file without a range check, so a number beyond the last
        // group is passed over here.
        if (!IsGroupMember(*node) || (node->m_bGroupNo & 0x7F) >= kTpgGroupCount)
            continue;
        CGroupNode* member = nullptr;
        chains.TNodeJoinGroup(node, &member);
    }
    for (int i = 0; i < kTpgGroupCount; ++i) {
        CGroupNode* g = chains.GroupHead(i);
        if (!g || !heads[i])
            continue;
        // The index byte stays index x 2: a stored member bit would make the head read as a member.
        g->m_bIcon = heads[i]->bIcon;
        std::memcpy(g->m_szAlias, heads[i]->szAlias, sizeof g->m_szAlias);
    }
}

TpgReadResult DecodeTopologyFile(const std::vector<uint8_t>& bytes) {
    TpgReadResult result;
    ByteReader in(bytes);
    uint8_t id[4];
    if (!in(id, 4)) {
        result.status = TpgReadStatus::Short;
        result.problem = TpgProblem::NotTopology;
        return result;
    }
    // An identifier with nothing after it holds no record of either format: whatever it was, it
    // was never a topology file, and the user is told so rather than that it was cut.
    const bool idOnly = in.Remaining() == 0;
    if (std::memcmp(id, TPG_ID_MANUAL, 4) == 0) {
        result.bManual = 1;
        std::unique_ptr<CTuningNode> root;
        result.status =
            ReadHandNodes(in, root, &result.recordOrder, &result.error, &result.problem);
        if (result.status != TpgReadStatus::Ok) {
            ORV_TRACE("Error: ReadTNode() failed\r\n");
            // These pointers lead into the tree that is freed on return, so they must not reach
            // the caller.
            result.recordOrder.clear();
            return result; // the detached nodes go with root
        }
        // Without its whole group section the file was cut (a record or the groups) or holds
        // something else after its nodes: it is refused like a damaged node section.
        if (!ReadGroups(in, &result.groups)) {
            result.error = "Error:ID mismatched\r\n";
            result.problem = idOnly ? TpgProblem::NotTopology : TpgProblem::Cut;
            result.groups = {};
            result.recordOrder.clear();
            result.status = TpgReadStatus::GroupsFailed;
            return result;
        }
        result.root = std::move(root);
        // Bytes after the group section are not an error; this tells the caller how many were
        // consumed.
        result.used = in.Position();
        return result;
    }
    if (std::memcmp(id, TPG_ID_DETECTED, 4) == 0) {
        // This format has no group section, so the record order and the groups stay empty.
        result.bManual = 0;
        std::unique_ptr<CTuningNode> root = Create();
        // Gives the root its layer count before reading, because ReadDetectedNode takes from it
        // how many address bytes to compare.
        root->m_bAddressPacket[0] = 1;
        if (!ReadDetectedNode(in, root.get(), &result.error, &result.problem)) {
            ORV_TRACE("Error: ReadTNode() failed\r\n");
            result.status = TpgReadStatus::NodesFailed;
            // Overrides the Cut that the first failed read reported, since there was nothing after
            // the identifier to cut.
            if (idOnly)
                result.problem = TpgProblem::NotTopology;
            return result;
        }
        result.root = std::move(root);
        result.used = in.Position();
        result.status = TpgReadStatus::Ok;
        return result;
    }
    result.status = TpgReadStatus::UnknownId;
    result.problem = TpgProblem::NotTopology;
    return result;
}

} // namespace orv
