#include "topology/core/topologyedit.h"

#include "link/common.h"
#include "platform/trace.h"
#include "session/productkind.h"
#include "topology/core/handbuilt.h"
#include "topology/core/nodetable.h"
#include "topology/core/topologyfile.h"

#include <cstring>

namespace orv {

namespace {

constexpr uint16_t kCodeRepeater = 0x1000;
constexpr int kLayerOnlyReceivers = 6;

int Layers(const CTuningNode* node) {
    return node->m_bAddressPacket[0];
}

bool OnExpansionPort(const CTuningNode* node) {
    return node->m_bParentPort == kExpansionSlot;
}

// The packet the child in slot port of a node with packet would get, or false when there is
// none (the same rule as SetChildAddress, without a child).
bool ChildPacket(const uint8_t packet[kAddressPacketSize], int port,
                 uint8_t out[kAddressPacketSize]) {
    const int n = packet[0];
    if (n < 1 || n > kMaxPacketLayers - 1)
        return false;
    std::memcpy(out, packet, kAddressPacketSize);
    if (port == kExpansionSlot) {
        if ((packet[n + 1] >> 4) >= kMaxExpansionHops)
            return false;
        out[n + 1] = static_cast<uint8_t>(packet[n + 1] + 0x10);
    } else {
        out[n + 2] = static_cast<uint8_t>(port);
        out[0] = static_cast<uint8_t>(n + 1);
    }
    return true;
}

// Whether a node with this packet may get an expansion child: the child's place must be one the
// file holds.
bool ExpansionAllowedAt(const uint8_t packet[kAddressPacketSize]) {
    uint8_t child[kAddressPacketSize];
    return ChildPacket(packet, kExpansionSlot, child) && HandBuiltAddressStorable(child);
}

bool IsTransmitterOrRepeater(int kind) {
    return kind == kKindTx4Port || kind == kKindTx8Port || kind == kKindTx16Port ||
           kind == kKindRepeater;
}

// CopyOneNode leaves the expansion child out for the fourth transmitter of the root layer, and
// nowhere is one made that the file cannot hold.
bool CopyMakesExpansionChild(const CTuningNode* to) {
    const CTuningNode* parent = to->m_pParent;
    if (parent && OnExpansionPort(to) && Layers(parent) == 1 && parent->m_bAddressPacket[2] == 0x20)
        return false;
    return ExpansionAllowedAt(to->m_bAddressPacket);
}

// Walks the branch CopyNode would copy from `from` onto a node with packet `to` (of the slot
// toPort, on a parent with packet parent), false when a device of it would have no place.
bool BranchFits(const CTuningNode* from, const uint8_t to[kAddressPacketSize]) {
    const int toLayers = to[0];
    if (IsTransmitterOrRepeater(from->m_bKXRDeviceType) && toLayers == kLayerOnlyReceivers)
        return true; // left out as the copy always has, not a loss of the file's making
    const int ports = SinkPortSlots(*from);
    for (int j = 0; j < ports; ++j) {
        const CTuningNode* child = from->Child(j);
        uint8_t packet[kAddressPacketSize];
        if (!child || !ChildPacket(to, j, packet))
            continue;
        if (!BranchFits(child, packet))
            return false;
    }
    const CTuningNode* exp = from->Child(kExpansionSlot);
    if (Layers(from) <= 1 || !exp || !HasExpansionPort(from->m_NodeDescX))
        return true;
    uint8_t packet[kAddressPacketSize];
    const bool placed = ChildPacket(to, kExpansionSlot, packet) && HandBuiltAddressStorable(packet);
    if (!placed)
        return IsEmptyPortType(exp->m_NodeDescX.Prod_Type); // an empty expansion port is no loss
    return BranchFits(exp, packet);
}

void ProductCodeText(const CTuningNode* node, char out[9]) {
    std::memset(out, 0, 9);
    if (!node)
        return;
    for (int i = 0; i < 8 && node->m_NodeDescX.Product_Code[i]; ++i)
        out[i] = static_cast<char>(node->m_NodeDescX.Product_Code[i]);
}

void LinkPassiveChildren(CTuningNode* node, uint16_t portCode, bool withExpansion,
                         const EditHooks& hooks) {
    for (int j = 0; j < SinkPortSlots(*node); ++j) {
        if (AddPassiveNode(node, j, portCode) && hooks.made)
            hooks.made(node->Child(j));
    }
    if (withExpansion && HasExpansionPort(node->m_NodeDescX) &&
        AddPassiveNode(node, kExpansionSlot, kPassiveEmptyExpansion) && hooks.made)
        hooks.made(node->Child(kExpansionSlot));
}

} // namespace

int AddRuleCode(int kind, bool onExpansionPort) {
    switch (kind) {
    case kKindRepeater:
        return kCodeRepeater;
    case kKindRx300M:
        return 0;
    case kKindRx200M:
        return 1;
    case kKindRx100M:
        return 2;
    case kKindTx4Port:
        return 0x1000;
    case kKindTx8Port:
        return 0x1001;
    case kKindTx16Port:
        return 0x1002;
    case kKindDisplay:
        return onExpansionPort ? kPassiveDisplayOnExpansion : kPassiveEmptyPort;
    default:
        return onExpansionPort ? kPassiveEmptyExpansion : kPassiveEmptyPort;
    }
}

int CheckAddRule(const CTuningNode* node, int kind) {
    if (!node)
        return -kRowNodeNotEmpty;
    const bool expansion = OnExpansionPort(node);
    const int code = AddRuleCode(kind, expansion);
    const CTuningNode* parent = node->m_pParent;
    if (!parent || node->m_bKXRDeviceType != kKindNone)
        return -kRowNodeNotEmpty;
    // At layer 1 this is the fifth transmitter of the root layer; deeper, a third hop.
    if (!HandBuiltAddressStorable(node->m_bAddressPacket))
        return -kRowOverSplitters;
    const int layers = Layers(node);
    if (layers == 1)
        return IsReceiverKind(kind) || kind == kKindRepeater ? -kRowNoExpansionPortDevice : code;
    if (layers < kLayerOnlyReceivers) {
        const int parentKind = parent->m_bKXRDeviceType;
        if (IsTxKind(parentKind) || parentKind == kKindRepeater) {
            if (expansion && (IsReceiverKind(kind) || kind == kKindRepeater))
                return -kRowNoExpansionPortDevice;
            if (!expansion && IsTxKind(kind))
                return -kRowNoTxPortDevice;
        }
        if (IsReceiverKind(parentKind))
            return -kRowNoTxPortDevice;
        return code;
    }
    return IsReceiverKind(kind) ? code : -kRowOverRepeaters;
}

int CheckSubBranchRule(const CTuningNode* copied, const CTuningNode* target) {
    if (!copied || !target)
        return 0;
    // The cascade of the root layer is never copied: another slot of it is no sub-branch.
    if (Layers(copied) == 1 && Layers(target) == 1 &&
        copied->m_bAddressPacket[2] != target->m_bAddressPacket[2])
        return 0;
    for (const CTuningNode* n = target; n; n = n->m_pParent) {
        if (n == copied)
            return -kRowSubBranch;
        if (Layers(n) == 1)
            break;
    }
    return 0;
}

int CheckPasteLimit(const CTuningNode* copied, const CTuningNode* target) {
    if (!copied || !target)
        return 0;
    return BranchFits(copied, target->m_bAddressPacket) ? 0 : -kRowOverSplitters;
}

int CheckPasteRule(const CTuningNode* copied, const CTuningNode* target) {
    if (!copied || !target)
        return -kRowNodeNotEmpty;
    const CTuningNode* parent = target->m_pParent;
    if (parent && target->m_bKXRDeviceType == kKindNone &&
        IsReceiverType(parent->m_NodeDescX.Prod_Type))
        return -kRowNoTxPortDevice;
    int r = CheckAddRule(target, copied->m_bKXRDeviceType);
    if (r >= 0 && !IsEmptyPortType(target->m_NodeDescX.Prod_Type))
        r = -kRowNodeNotEmpty;
    if (r >= 0)
        r = CheckSubBranchRule(copied, target);
    if (r >= 0)
        r = CheckPasteLimit(copied, target);
    return r < 0 ? r : 0;
}

bool CanAddDeviceOn(const CTuningNode* node) {
    if (!node || !IsEmptyPortType(node->m_NodeDescX.Prod_Type))
        return false;
    const CTuningNode* parent = node->m_pParent;
    return !(OnExpansionPort(node) && parent && parent->m_bKXRDeviceType == kKindTx1Port);
}

bool ExpansionChildStorable(const CTuningNode* node) {
    return node && ExpansionAllowedAt(node->m_bAddressPacket);
}

std::string AddRuleMessage(int rule, int kind, const CTuningNode* parent) {
    const int row = rule < 0 ? -rule : rule;
    const char* text = LocalText(g_GeneralErr, row);
    if (row != kRowNoExpansionPortDevice && row != kRowNoTxPortDevice)
        return text;
    const char* name = IsDeviceKind(kind) ? KindName(kind) : ShownKindName(kKindNameDisplay);
    char code[9];
    ProductCodeText(parent, code);
    return FormatText(text, name, code);
}

void FillAddedDevice(CTuningNode* node, int /*kind*/, int code, const EditHooks& hooks) {
    if (!node || !node->m_pParent)
        return;
    const bool expansion = OnExpansionPort(node);
    const uint16_t full =
        static_cast<uint16_t>(code | (expansion ? kCodeExpansionPort : kCodeTxPort));
    MakeNodeDescriptor(full, &node->m_NodeDescX);
    // The kind of what was made, as the file's reader will see it: a display chosen for a Tx
    // port (0x1000 would read as a Tx 4-Port) or a Tx 1-Port for an expansion port leave an
    // empty port of no kind.
    node->m_bKXRDeviceType = KindFromProductCode(node->m_NodeDescX.Product_Code);
    SetChildAddress(node->m_pParent, node->m_bParentPort);
    node->m_pService = std::make_unique<TNODE_SERVICE>(DefaultHandBuiltService());
    if (hooks.changed)
        hooks.changed(node);
    const bool receiver = !expansion && IsReceiverType(node->m_NodeDescX.Prod_Type);
    const uint16_t portCode = receiver ? kPassiveDisplayOnTxPort : kPassiveEmptyPort;
    LinkPassiveChildren(node, portCode, ExpansionChildStorable(node), hooks);
}

void MakeEmptyPort(CTuningNode* node) {
    if (!node)
        return;
    node->m_pService = std::make_unique<TNODE_SERVICE>();
    std::memset(node->m_bAddressPacket, 0, kAddressPacketSize);
    SetChildAddress(node->m_pParent, node->m_bParentPort);
    node->m_NodeDescX = NodeDescriptor{};
    node->m_NodeDescX.Prod_Type = OnExpansionPort(node) ? 16 : 0;
    node->m_bKXRDeviceType = kKindNone;
}

void CopyOneNode(const CTuningNode* from, CTuningNode* to, uint8_t port, const EditHooks& hooks) {
    to->m_NodeDescX = from->m_NodeDescX;
    to->m_pService =
        std::make_unique<TNODE_SERVICE>(from->m_pService ? *from->m_pService : TNODE_SERVICE{});
    to->m_bKXRDeviceType = from->m_bKXRDeviceType;
    to->m_bParentPort = port;
    if (hooks.changed)
        hooks.changed(to);
    LinkPassiveChildren(to, kPassiveEmptyPort, CopyMakesExpansionChild(to), hooks);
}

void CopyNode(const CTuningNode* from, CTuningNode* to, const EditHooks& hooks) {
    ORV_TRACE("\r\nCopy Node: ===========================\r\n");
    if (!from || !to) {
        ORV_TRACE("Error: pFromNode=%X, pToNode=%X\r\n ", from ? 1u : 0u, to ? 1u : 0u);
        return;
    }
    TraceAddressPacket(from->m_bAddressPacket);
    TraceAddressPacket(to->m_bAddressPacket);
    if (IsTransmitterOrRepeater(from->m_bKXRDeviceType) && Layers(to) == kLayerOnlyReceivers) {
        ORV_TRACE("Error: AddressPacket > 6 layers\r\n ");
        return;
    }
    CopyOneNode(from, to, to->m_bParentPort, hooks);
    const int ports = SinkPortSlots(*to);
    ORV_TRACE("iTotalTxPorts = %d\r\n", ports);
    for (int j = 0; j < ports; ++j) {
        ORV_TRACE("TxPort Port %d :\r\n", j);
        const CTuningNode* f = from->Child(j);
        CTuningNode* t = to->Child(j);
        if (!f || !t)
            ORV_TRACE("Error: Sink Port:%X -> %X\r\n", f ? 1u : 0u, t ? 1u : 0u);
        else
            CopyNode(f, t, hooks);
    }
    if (Layers(from) > 1) {
        const CTuningNode* f = from->Child(kExpansionSlot);
        CTuningNode* t = to->Child(kExpansionSlot);
        if (!f || !t)
            ORV_TRACE("Error: ExpPort Port:%X -> %X\r\n", f ? 1u : 0u, t ? 1u : 0u);
        else
            CopyNode(f, t, hooks);
    }
}

void SetParentPortMask(CTuningNode* node) {
    if (!node || !node->m_pParent || !node->m_pParent->m_pService)
        return;
    CTuningNode* parent = node->m_pParent;
    uint8_t* setting = parent->m_pService->bSetting;
    const int port = node->m_bParentPort;
    if (port < SinkPortSlots(*parent)) {
        // Service bytes 12, 14 and 16: the video, audio and RS-232 masks (u16, little-endian).
        for (int mask = 0; mask < 3; ++mask)
            setting[10 + 2 * mask + port / 8] |= static_cast<uint8_t>(1u << (port % 8));
    } else if (port == kExpansionSlot) {
        setting[18] |= 0x07; // service byte 20: video, audio and RS-232 of the first local port
    }
}

} // namespace orv
