/*
 * Looks up entries of a small device table by address and makes up descriptors from node codes. An
 * address is resolved by following child links from entry 0. A code is turned into a device kind,
 * read from the table or fixed by the code itself, and the kind picks a row of descriptor values.
 * After a reset, address lookups fail until the count is set again.
 */
#include "topology/core/nodetable.h"

#include "link/byteorder.h"
#include "topology/core/nodekind.h"

#include <cstring>

namespace orv {

uint8_t Tree_Buff[kTreeBuffEntries][kTreeBuffEntrySize];
// 0xFFFF is above kTreeBuffEntries, so NodeTableFindByAddress refuses the table until a real count
// is stored.
uint16_t g_wTreeBuffCount = 0xFFFF;

namespace {

struct KindDescriptor {
    const char* code;
    uint8_t prodType;
    bool expansion;
    uint8_t sinkPorts;
    uint16_t featureFlags;
    uint8_t bytes43[3];
};

// The device kinds in their order: Tx 4-Port, Tx 8-Port, Tx 1-Port, Repeater, 300M Rx, 100M Rx,
// Tx 16-Port, 200M Rx.
const KindDescriptor kKinds[kDeviceKinds] = {
    {"KXR47", 1, true, 4, 0x0046, {0x00, 0x00, 0x00}},
    {"KXR48", 1, true, 8, 0x0006, {0x00, 0x00, 0x00}},
    {"KXR37", 1, false, 1, 0x0046, {0x00, 0x00, 0x00}},
    {"KXR36", 14, true, 1, 0x0006, {0x11, 0x11, 0x01}},
    {"KXR35", 8, false, 1, 0x0006, {0x11, 0x11, 0x01}},
    {"KXR15", 8, false, 1, 0x0006, {0x00, 0x10, 0x01}},
    {"KXR49", 1, true, 16, 0x0006, {0x00, 0x00, 0x00}},
    {"KXR25", 8, false, 1, 0x0006, {0x11, 0x11, 0x01}},
};

// The kind indexes the rows unchecked, so it must be a device kind; bytes not written here keep
// the caller's values.
void FillKind(uint8_t kind, uint8_t* b) {
    const KindDescriptor& k = kKinds[kind];
    b[0] = 1;
    std::memcpy(b + 1, k.code, 5);
    b[9] = k.prodType;
    b[10] = 1;
    PutLe16(b + 12, k.expansion ? 0x2801 : 0x0801);
    PutLe16(b + 14, 178);
    b[16] = 64;
    b[17] = 32;
    PutLe16(b + 18, 0x0405);
    b[20] = 1;
    b[21] = k.sinkPorts;
    b[22] = 1;
    b[31] = k.expansion ? 0x10 : 0x00;
    PutLe16(b + 38, k.featureFlags);
    PutLe16(b + 40, 0x0016);
    std::memcpy(b + 43, k.bytes43, 3);
}

} // namespace

void ResetTreeBuff() {
    std::memset(Tree_Buff, 0xFF, sizeof Tree_Buff);
    g_wTreeBuffCount = 0xFFFF;
}

void NodeTableInitEntry(uint8_t* entry, uint8_t kind) {
    std::memset(entry, 0xFF, kTreeBuffEntrySize);
    // Kind 3 gives 0xF3: bits 4..5 stay set, which reads back as kPassiveEmptyExpansion.
    entry[kEntryKindByte] = static_cast<uint8_t>(0xF0 | (kind & 0x0F));
}

uint8_t NodeTableGetChild(const uint8_t* entry, int port) {
    if (port < 0 || port > 16)
        return kNoEntry;
    // Byte 0 is the parent, so port 0 is byte 1 and the expansion port byte 17.
    return entry[1 + port];
}

uint8_t NodeTableGetPortType(const uint8_t* entry, int port) {
    if (port == 16)
        return static_cast<uint8_t>((entry[kEntryKindByte] >> 4) & 0x03);
    if (port < 0 || port > 15)
        return kPassiveEmptyPort;
    // Two ports share a byte, the even one in the low nibble: port 5 is the high nibble of byte
    // 20.
    const uint8_t b = entry[18 + port / 2];
    return static_cast<uint8_t>(port % 2 == 0 ? b & 0x0F : b >> 4);
}

// packet[0] counts the layer bytes, which start at packet[2]. Layers 0x10, 0x03 lead from entry 0
// over its expansion port, then to the entry on Tx port 3 of the one reached.
uint8_t NodeTableFindByAddress(const uint8_t packet[9]) {
    const int n = packet[0];
    if (n < 1 || n > 7 || g_wTreeBuffCount < 1 || g_wTreeBuffCount > kTreeBuffEntries)
        return 255;
    // Tested after every step, so a kNoEntry link ends the walk before it can index the table.
    auto valid = [](uint8_t index) { return index < g_wTreeBuffCount; };
    uint8_t index = 0;
    for (int pos = 2; pos <= n + 1; ++pos) {
        const uint8_t layer = packet[pos];
        // The walk already stands on entry 0, so the first layer's low nibble is ignored.
        if (pos > 2) {
            index = NodeTableGetChild(Tree_Buff[index], layer & 0x0F);
            if (!valid(index))
                return 255;
        }
        for (int hop = 0; hop < (layer >> 4); ++hop) {
            index = NodeTableGetChild(Tree_Buff[index], 16);
            if (!valid(index))
                return 255;
        }
    }
    return index;
}

uint8_t NodeCodeKind(uint16_t code) {
    if (code == kCodeNothing)
        return kKindNone;
    if (code < kCodeExpansionPort) {
        if (code >= kTreeBuffEntries)
            return kKindNone;
        // The count is not consulted: a reset entry has 15 in this nibble and so gives kKindNone.
        const uint8_t kind = Tree_Buff[code][kEntryKindByte] & 0x0F;
        return IsDeviceKind(kind) ? kind : static_cast<uint8_t>(kKindNone);
    }
    switch (code) {
    case kCodeTxPort + 0:
        return kKindRx300M;
    case kCodeTxPort + 1:
        return kKindRx200M;
    case kCodeTxPort + 2:
        return kKindRx100M;
    case kCodeTxPort + 0x1000:
        return kKindRepeater;
    case kCodeExpansionPort + 0x1000:
        return kKindTx4Port;
    case kCodeExpansionPort + 0x1001:
        return kKindTx8Port;
    case kCodeExpansionPort + 0x1002:
        return kKindTx16Port;
    default:
        return kKindNone;
    }
}

uint8_t NodeCodeProdType(uint16_t code) {
    const uint8_t kind = NodeCodeKind(code);
    if (IsDeviceKind(kind))
        return kKinds[kind].prodType;
    switch (code) {
    case kCodeTxPort + kPassiveDisplayOnTxPort:
    case kCodeExpansionPort + kPassiveDisplayOnExpansion:
        return 17;
    case kCodeExpansionPort + kPassiveEmptyExpansion:
        return 16;
    default:
        return 0;
    }
}

uint8_t MakeNodeDescriptor(uint16_t code, uint8_t* buffer, uint16_t length, uint16_t* outLength) {
    if (code == kCodeNothing || !buffer || length < kNodeDescriptorSize)
        return 0;
    // Starts all zero because FillKind leaves gaps and a passive node sets only its product type.
    uint8_t b[kNodeDescriptorSize] = {};
    const uint8_t kind = NodeCodeKind(code);
    if (IsDeviceKind(kind))
        FillKind(kind, b);
    else
        b[9] = NodeCodeProdType(code);
    std::memcpy(buffer, b, sizeof b);
    if (outLength)
        *outLength = length;
    return 1;
}

bool MakeNodeDescriptor(uint16_t code, NodeDescriptor* out) {
    uint8_t b[kNodeDescriptorSize];
    uint16_t length = 0;
    if (!MakeNodeDescriptor(code, b, sizeof b, &length))
        return false;
    return DecodeNodeDescriptor(b, sizeof b, out);
}

} // namespace orv
