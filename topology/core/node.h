#pragma once
// One device (or empty port) of the topology: its address packet, descriptor, service block,
// group byte, kind and children. Qt-free: the tree item is an opaque handle that the tree view
// gives meaning to.
#include "link/nodedescriptor.h"
#include "topology/core/broadsetting.h"
#include "topology/core/nodekind.h"
#include "topology/core/tnodeservice.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orv {

inline constexpr int kAddressPacketSize = 9;
inline constexpr int kMaxPacketLayers = 7;
inline constexpr int kMaxSinkPorts = 16;
inline constexpr int kExpansionSlot = 16;
inline constexpr int kChildSlots = 17;
inline constexpr int kMaxExpansionHops = 3;
inline constexpr uint8_t kGroupMemberBit = 0x80;
inline constexpr uint8_t kGroupNone = 127;

// Opaque, non-owning handle of the node's tree item; 0 while it has none.
using TreeItemHandle = std::uintptr_t;

struct CTuningNode {
    // The node's item: the tree's, no part of the topology. The tree sets it on nodes it only
    // reads: this one field is its door.
    mutable TreeItemHandle m_hItem = 0;
    CTuningNode* m_pParent = nullptr;
    uint8_t m_bAddressPacket[kAddressPacketSize] = {};
    NodeDescriptor m_NodeDescX{};
    std::unique_ptr<TNODE_SERVICE> m_pService;
    uint8_t m_bGroupNo = 0;
    uint8_t m_bKXRDeviceType = kKindNone;
    uint8_t m_bParentPort = 0;
    // 0..15 the nodes on Tx ports, 16 the node on the expansion port.
    std::array<std::unique_ptr<CTuningNode>, kChildSlots> m_pSinkPortNodeConnected;
    // The broadcast-chain switches the console set on this device during the run, in a detected
    // topology (whose service blocks stay all zero); empty while it set none. Never saved: it
    // goes with the node.
    std::optional<KnownSwitches> m_SetSwitches;

    CTuningNode(const CTuningNode&) = delete;
    CTuningNode& operator=(const CTuningNode&) = delete;
    ~CTuningNode();

    CTuningNode* Child(int slot) const {
        return slot >= 0 && slot < kChildSlots ? m_pSinkPortNodeConnected[slot].get() : nullptr;
    }
    // Puts child into slot (replacing and freeing what was there) and makes this its parent.
    // Returns the child, or nullptr (and frees it) for a slot out of range.
    CTuningNode* SetChild(int slot, std::unique_ptr<CTuningNode> child);
    // Takes the child out of its slot without freeing it.
    std::unique_ptr<CTuningNode> ReleaseChild(int slot);

private:
    friend std::unique_ptr<CTuningNode> Create();
    CTuningNode() = default;
};

// The node factory: all zero apart from kind 15; counts the node.
std::unique_ptr<CTuningNode> Create();

// Nodes made by Create and not yet freed.
uint32_t TNodeCount();
void ResetTNodeCount();

// The number of Tx-port slots of a node, bTotal_Sink_Ports clamped to 16. Everything that walks
// or indexes the port children goes through this.
int SinkPortSlots(const NodeDescriptor& desc);
inline int SinkPortSlots(const CTuningNode& node) {
    return SinkPortSlots(node.m_NodeDescX);
}

// The slot (0..15, 16 expansion) that holds child in parent, -1 when none does. A detected
// node's m_bParentPort is 0 whatever port it is on: the slots themselves say.
int SlotInParent(const CTuningNode& parent, const CTuningNode* child);

// Gives the child in parent's slot port (0..15, 16 expansion) its address packet. Returns 1, or
// 0 with nothing changed for an empty slot, a parent with more than 6 layers, or an expansion
// chain that already has its 3 hops.
int SetChildAddress(CTuningNode* parent, uint8_t port);

// Finds, under root, the node that owns the node with this packet and the slot it uses.
// Returns 1 (*parent null for the root's own packet) or 0 when there is none.
int FindParentByAddress(CTuningNode* root, const uint8_t packet[kAddressPacketSize],
                        CTuningNode** parent, uint8_t* port);

// "(01.00.03.)" style trace of a packet's layer count, zero byte and layer bytes.
void TraceAddressPacket(const uint8_t packet[kAddressPacketSize]);
std::string AddressPacketText(const uint8_t packet[kAddressPacketSize]);

// The names of the device kinds, then the one shown for displays (kKindNameDisplay).
inline constexpr int kKindNameCount = kDeviceKinds + 1;
extern const char* const g_KindName[kKindNameCount];
extern const wchar_t* const g_KindNameW[kKindNameCount];
inline constexpr int kProdTypeNameCount = 18;
extern const char* const g_ProdTypeName[kProdTypeNameCount];

// Bounded lookups: a value beyond the table gives "".
const char* KindName(int kind);
const char* ProdTypeName(int prodType);

// The kind as the console shows it: the device kinds' names are the products' own and stay as
// they are; a display (kKindNameDisplay) is a word, in the UI language. A value beyond the table
// gives "".
const char* ShownKindName(int kind);
// The word the tree shows for the root of the groups, in the UI language.
const char* GroupRootName();

// The tree's images of product types: image 2t shows type t (0..kLastPicturedType),
// kUnknownTypeImage a type beyond them.
inline constexpr int kLastPicturedType = 18;
inline constexpr int kUnknownTypeImage = 106;
// The tree image of a node of product type t, pictured as PicturedType says.
int TypeImage(uint8_t prodType, bool onExpansionPort);

// The kind whose product code matches the first five characters of code, else 15.
uint8_t KindFromProductCode(const uint8_t code[8]);

} // namespace orv
