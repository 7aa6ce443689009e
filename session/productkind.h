#pragma once
// Product-type rules used across the console, in one place. The numbers are the descriptor's
// product type (byte 9); code that reads or writes a descriptor keeps them as numbers, every rule
// asks here.
#include <cstdint>

namespace orv {

// The empty places of a hand-built chain: a Tx port (0) or an expansion port (16).
inline bool IsEmptyPortType(uint8_t t) {
    return t == 0 || t == 16;
}
inline bool IsEmptyExpansionPortType(uint8_t t) {
    return t == 16;
}
// A display hanging on a receiver or on a Tx port of a hand-built chain.
inline bool IsDisplayType(uint8_t t) {
    return t == 17;
}
// The pseudo-node a broadcast-chain page makes for a group.
inline bool IsGroupType(uint8_t t) {
    return t == 18;
}
// Placeholder nodes: an empty port or a display.
inline bool IsNoDeviceType(uint8_t t) {
    return IsEmptyPortType(t) || IsDisplayType(t);
}
// A device the console can talk to: no placeholder and no group.
inline bool IsDeviceType(uint8_t t) {
    return !IsNoDeviceType(t) && !IsGroupType(t);
}
// The splitter that heads a broadcast chain: the VGA splitter on the link, and every Tx n-Port of
// a hand-built chain.
inline bool IsTxSplitterType(uint8_t t) {
    return t == 1;
}
// A broadcast-chain receiver, also every Rx of a hand-built chain.
inline bool IsReceiverType(uint8_t t) {
    return t == 8;
}
// Nodes of a broadcast chain (Tx splitter, extender, receiver, repeater) and groups: the
// port-control and video pages serve them.
inline bool IsChainType(uint8_t t) {
    return t == 1 || t == 3 || t == 8 || t == 14 || t == 18;
}
// The broadcast-chain nodes that switch Tx ports of their own: Tx splitter, extender, repeater.
inline bool IsChainSenderType(uint8_t t) {
    return t == 1 || t == 3 || t == 14;
}
// The Tx splitter and the repeater: their local side is their expansion port, one local port.
inline bool IsTxSplitterOrRepeaterType(uint8_t t) {
    return t == 1 || t == 14;
}
// Digital matrices and the VGA matrix.
inline bool IsMatrixType(uint8_t t) {
    return t == 5 || t == 6 || t == 7 || t == 12 || t == 13;
}
// The matrix switchers the routing page and the schedules serve.
inline bool IsMatrixSwitcherType(uint8_t t) {
    return t == 5 || t == 6 || t == 7;
}
inline bool IsVgaMatrixType(uint8_t t) {
    return t == 6;
}
// The two matrices that have firmware, EEPROM and schedules whatever their feature word says.
inline bool IsFullFeaturedMatrixType(uint8_t t) {
    return t == 5 || t == 6;
}
inline bool IsSwSplitterType(uint8_t t) {
    return t == 11;
}
// The routers whose outputs have equalisation and pre-emphasis to set: the digital matrix
// switchers and the switcher/splitter.
inline bool HasEqAndPreEmphasisType(uint8_t t) {
    return t == 5 || t == 7 || t == 11;
}
// The products for which the console builds a customized EDID itself (the EDID page's
// resolutions): the digital matrices and the switcher/splitter.
inline bool IsLocalEdidBuildType(uint8_t t) {
    return t == 5 || t == 7 || t == 11 || t == 12 || t == 13;
}
// The product type a node is pictured as, in the tree and on the pages: its own, except that an
// empty node on an expansion port shows as an empty expansion port.
inline int PicturedType(int t, bool onExpansionPort) {
    return t == 0 && onExpansionPort ? 16 : t;
}
// Devices whose AV setting is read when they are acquired.
inline bool HasAvSetting(uint8_t t) {
    return t == 5 || t == 6 || t == 7 || t == 11 || t == 1 || t == 3 || t == 8 || t == 14;
}

} // namespace orv
