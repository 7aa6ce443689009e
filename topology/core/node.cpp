/*
 * Keeps the topology tree: a node owns its children through its slots, points back to its parent
 * and carries a packet that spells its path from the root. SetChild links a node, then
 * SetChildAddress derives its packet from the parent's; FindParentByAddress goes the other way,
 * from a packet to the owning node. Create and the destructor share an atomic node counter. The
 * rest maps kinds and product types to names and images.
 */
#include "topology/core/node.h"

#include "link/common.h"
#include "platform/trace.h"
#include "session/productkind.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace orv {

namespace {
// Detection creates nodes on its worker while the UI may free others.
std::atomic<uint32_t> g_dwTNodeCount{0};
} // namespace

// Indexed by kind number, so the order must match kKindCodes: the code at position 1 there is the
// 8-port Tx here.
const char* const g_KindName[kKindNameCount] = {
    "Tx  4-Port", "Tx  8-Port", "Tx  1-Port", "Repeater", "300M Rx",
    "100M Rx",    "Tx 16-Port", "200M Rx",    "Display",
};
const wchar_t* const g_KindNameW[kKindNameCount] = {
    L"Tx  4-Port", L"Tx  8-Port", L"Tx  1-Port", L"Repeater", L"300M Rx",
    L"100M Rx",    L"Tx 16-Port", L"200M Rx",    L"Display",
};
const char* const g_ProdTypeName[kProdTypeNameCount] = {
    "",
    "Splitter",
    "Splitter",
    "Extender",
    "KVM",
    "Digital Matrix",
    "VGA Matrix",
    "Digital Matrix",
    "Receiver",
    "Fiber Extender",
    "Fiber Receiver",
    "Digital Switch-Splitter",
    "Digital Matrix",
    "Digital Matrix",
    "Repeater",
    "Broadcaster Exp.",
    "Expnded Port",
    "",
};

namespace {
// Product codes of the device kinds, compared on five characters.
const char* const kKindCodes[kDeviceKinds] = {"KXR47", "KXR48", "KXR37", "KXR36",
                                              "KXR35", "KXR15", "KXR49", "KXR25"};
} // namespace

CTuningNode::~CTuningNode() {
    // Children go first (the array's destructor), then this node leaves the count.
    for (auto& child : m_pSinkPortNodeConnected)
        child.reset();
    // Stops at 0 instead of wrapping, because ResetTNodeCount can zero the counter while nodes
    // still live. A failed exchange reloads count before the retry.
    uint32_t count = g_dwTNodeCount.load();
    while (count > 0 && !g_dwTNodeCount.compare_exchange_weak(count, count - 1)) {
    }
    ORV_TRACE("Delete: m_dwTNodeCount= %d\r\n", count > 0 ? count - 1 : 0);
}

CTuningNode* CTuningNode::SetChild(int slot, std::unique_ptr<CTuningNode> child) {
    if (slot < 0 || slot >= kChildSlots)
        return nullptr;
    if (child)
        child->m_pParent = this;
    m_pSinkPortNodeConnected[slot] = std::move(child);
    return m_pSinkPortNodeConnected[slot].get();
}

// The released node and its descendants keep their old packets; after relinking elsewhere,
// SetChildAddress has to run again, parents before children.
std::unique_ptr<CTuningNode> CTuningNode::ReleaseChild(int slot) {
    if (slot < 0 || slot >= kChildSlots)
        return nullptr;
    std::unique_ptr<CTuningNode> child = std::move(m_pSinkPortNodeConnected[slot]);
    if (child)
        child->m_pParent = nullptr;
    return child;
}

std::unique_ptr<CTuningNode> Create() {
    std::unique_ptr<CTuningNode> node(new CTuningNode());
    uint32_t count = ++g_dwTNodeCount;
    ORV_TRACE("Create: m_dwTNodeCount= %d\r\n", count);
    return node;
}

uint32_t TNodeCount() {
    return g_dwTNodeCount.load();
}
void ResetTNodeCount() {
    g_dwTNodeCount = 0;
}

// A count of 20 gives 16, which keeps port loops off slot 16, the expansion port.
int SinkPortSlots(const NodeDescriptor& desc) {
    return desc.bTotal_Sink_Ports < kMaxSinkPorts ? desc.bTotal_Sink_Ports : kMaxSinkPorts;
}

int SlotInParent(const CTuningNode& parent, const CTuningNode* child) {
    if (!child)
        return -1;
    // The stored port counts only if that slot really holds child. For a child in slot 5 with a
    // stored 0, the scan below finds 5.
    if (child->m_bParentPort < kChildSlots && parent.Child(child->m_bParentPort) == child)
        return child->m_bParentPort;
    for (int slot = 0; slot < kChildSlots; ++slot)
        if (parent.Child(slot) == child)
            return slot;
    return -1;
}

// A Tx port opens a new layer, the expansion port adds a hop to the last one. From {1, 0, 0x00},
// port 3 gives {2, 0, 0x00, 0x03} and slot 16 gives {1, 0, 0x10}. Packets below the child are not
// updated.
int SetChildAddress(CTuningNode* parent, uint8_t port) {
    if (!parent || port > kExpansionSlot)
        return 0;
    CTuningNode* child = parent->Child(port);
    const int n = parent->m_bAddressPacket[0];
    // With at most 6 layers in the parent, index n + 2 below stays within 8, the packet's last
    // byte.
    if (!child || n < 1 || n > kMaxPacketLayers - 1)
        return 0;
    const uint8_t last = parent->m_bAddressPacket[n + 1];
    // A fourth hop has no encoding: the hop nibble holds 0..3.
    if (port == kExpansionSlot && (last >> 4) >= kMaxExpansionHops)
        return 0;
    std::memcpy(child->m_bAddressPacket, parent->m_bAddressPacket, kAddressPacketSize);
    if (port == kExpansionSlot) {
        child->m_bAddressPacket[n + 1] = static_cast<uint8_t>(last + 0x10);
    } else {
        child->m_bAddressPacket[n + 2] = port;
        child->m_bAddressPacket[0] = static_cast<uint8_t>(n + 1);
    }
    return 1;
}

// Undoes the packet's last step, then walks the rest from root. In {2, 0, 0x10, 0x03} the last
// step is port 3; the remaining {1, 0, 0x10} leads one hop down the root's expansion chain. *port
// is not written for the root's own packet.
int FindParentByAddress(CTuningNode* root, const uint8_t packet[kAddressPacketSize],
                        CTuningNode** parent, uint8_t* port) {
    *parent = nullptr;
    uint8_t copy[kAddressPacketSize];
    std::memcpy(copy, packet, kAddressPacketSize);
    const int n = copy[0];
    if (n < 1 || n > kMaxPacketLayers || !root)
        return 0;
    const uint8_t last = copy[n + 1];
    // Within a layer the hops follow the port, so they are undone first: 0x13 becomes 0x03 and the
    // layer stays.
    if (last >= 0x10) {
        copy[n + 1] = static_cast<uint8_t>(last - 0x10);
    } else if (n == 1) {
        return copy[2] == 0 ? 1 : 0; // the root's own packet has no parent
    } else {
        copy[n + 1] = 0;
        copy[0] = static_cast<uint8_t>(n - 1);
    }
    *port = last < 0x10 ? last : static_cast<uint8_t>(kExpansionSlot);

    const int layers = copy[0];
    CTuningNode* node = root;
    // Each layer byte first spends its hops along the expansion chain; the low nibble of the next
    // byte then picks the Tx port to descend.
    for (int pos = 2; pos <= layers + 1; ++pos) {
        const int hops = copy[pos] >> 4;
        if (hops > kMaxExpansionHops)
            return 0;
        for (int h = 0; h < hops; ++h) {
            node = node->Child(kExpansionSlot);
            // A missing device on the expansion chain: the packet leads nowhere.
            if (!node)
                return 0;
        }
        if (pos < layers + 1) {
            CTuningNode* next = node->Child(copy[pos + 1] & 0x0F);
            if (!next)
                break;
            node = next;
        }
    }
    *parent = node;
    return 1;
}

std::string AddressPacketText(const uint8_t packet[kAddressPacketSize]) {
    // Clamped so that a bad layer count cannot read past the packet: n + 2 is at most 9.
    int n = packet[0] > kMaxPacketLayers ? kMaxPacketLayers : packet[0];
    std::string text = "(";
    char hex[4];
    for (int i = 0; i < n + 2; ++i) {
        std::snprintf(hex, sizeof hex, "%02X.", packet[i]);
        text += hex;
    }
    text += ")";
    return text;
}

void TraceAddressPacket(const uint8_t packet[kAddressPacketSize]) {
    ORV_TRACE("%s\r\n", AddressPacketText(packet).c_str());
}

const char* KindName(int kind) {
    return kind >= 0 && kind < kKindNameCount ? g_KindName[kind] : "";
}

namespace {
// The words of the tree that are no product's name.
// clang-format off
const KeyedText kNodeWordText[] = {
    {"1", "Display", "顯示器", "显示器"},
    {"2", "Group", "群組", "群组"},
    {"**", nullptr, nullptr, nullptr},
};
// clang-format on
} // namespace

const char* ShownKindName(int kind) {
    return kind == kKindNameDisplay ? LocalText(kNodeWordText, 1) : KindName(kind);
}

const char* GroupRootName() {
    return LocalText(kNodeWordText, 2);
}

const char* ProdTypeName(int prodType) {
    return prodType >= 0 && prodType < kProdTypeNameCount ? g_ProdTypeName[prodType] : "";
}

int TypeImage(uint8_t prodType, bool onExpansionPort) {
    const int t = PicturedType(prodType, onExpansionPort);
    return t <= kLastPicturedType ? 2 * t : kUnknownTypeImage;
}

// Five bytes are compared, so code needs no terminator and its last three bytes are ignored. For
// the 15 of an unknown code, KindName gives an empty name.
uint8_t KindFromProductCode(const uint8_t code[8]) {
    for (uint8_t kind = 0; kind < kDeviceKinds; ++kind) {
        if (std::memcmp(code, kKindCodes[kind], 5) == 0)
            return kind;
    }
    return kKindNone;
}

} // namespace orv
