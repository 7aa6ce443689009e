#pragma once
// Product-type rules used across the console, in one place.
#include <cstdint>

namespace orv {

// Placeholder nodes: no device (0), an expansion port (16), a display of a hand-built chain (17).
inline bool IsNoDeviceType(uint8_t t) {
    return t == 0 || t == 16 || t == 17;
}
// Nodes of a broadcast chain (Tx splitter, extender, receiver, repeater) and groups.
inline bool IsChainType(uint8_t t) {
    return t == 1 || t == 3 || t == 8 || t == 14 || t == 18;
}
// Digital matrices and the VGA matrix.
inline bool IsMatrixType(uint8_t t) {
    return t == 5 || t == 6 || t == 7 || t == 12 || t == 13;
}
inline bool IsSwSplitterType(uint8_t t) {
    return t == 11;
}
// Devices whose AV setting is read when they are acquired.
inline bool HasAvSetting(uint8_t t) {
    return t == 5 || t == 6 || t == 7 || t == 11 || t == 1 || t == 3 || t == 8 || t == 14;
}

} // namespace orv
