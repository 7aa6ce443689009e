#pragma once
// The kind of a node of a hand-built chain (CTuningNode::m_bKXRDeviceType, bits 0..3 of a node
// table entry's kind byte): which of the eight devices the console builds it is. Empty ports,
// displays and the devices detection finds have none. The tables of the kinds (names, product
// codes, descriptors) are in this order.
#include <cstdint>

namespace orv {

enum NodeKind : uint8_t {
    kKindTx4Port = 0,
    kKindTx8Port = 1,
    kKindTx1Port = 2,
    kKindRepeater = 3,
    kKindRx300M = 4,
    kKindRx100M = 5,
    kKindTx16Port = 6,
    kKindRx200M = 7,
    kKindNone = 15,
};
// The device kinds are 0 .. kDeviceKinds - 1.
inline constexpr int kDeviceKinds = 8;
// The row of the kind names (g_KindName) that names a display, after the device kinds.
inline constexpr int kKindNameDisplay = 8;
// The device-type dialog's choice of a display (its choice is a device kind otherwise).
inline constexpr int kKindDisplay = 0x1000;

inline bool IsDeviceKind(int kind) {
    return kind >= 0 && kind < kDeviceKinds;
}
// The Tx n-Ports: a new topology starts with one, and none of them goes on a Tx port.
inline bool IsTxKind(int kind) {
    return kind == kKindTx4Port || kind == kKindTx8Port || kind == kKindTx1Port ||
           kind == kKindTx16Port;
}
inline bool IsReceiverKind(int kind) {
    return kind == kKindRx300M || kind == kKindRx100M || kind == kKindRx200M;
}

} // namespace orv
