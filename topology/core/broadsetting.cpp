/*
 * Reads and changes single switches and two-bit modes inside a setting, and converts the whole
 * setting to and from its byte form. Getters answer 0 or false for an index out of range, and
 * setters then do nothing. Decoding and encoding share the same offsets and must be changed
 * together.
 */
#include "topology/core/broadsetting.h"

#include "link/byteorder.h"

namespace orv {

uint8_t BROADNODE_SETTING::TempMode(int f) const {
    return IsChainFunction(f) ? static_cast<uint8_t>((bTempModes >> (2 * f)) & 0x03) : 0;
}

void BROADNODE_SETTING::SetTempMode(int f, uint8_t mode) {
    if (!IsChainFunction(f))
        return;
    const int shift = 2 * f;
    // Clears the two bits of f, then puts the mode in: for f 1 and mode 2, 0xFF becomes 0xF3, then
    // 0xFB.
    bTempModes = static_cast<uint8_t>((bTempModes & ~(0x03 << shift)) | ((mode & 0x03) << shift));
}

bool BROADNODE_SETTING::MaskBit(int f, int port) const {
    // The range tests come first to keep the array index and the shift within bounds.
    return IsChainFunction(f) && port >= 0 && port < kMaskPorts && (wPortMask[f] >> port & 1) != 0;
}

void BROADNODE_SETTING::SetMaskBit(int f, int port, bool on) {
    if (!IsChainFunction(f) || port < 0 || port >= kMaskPorts)
        return;
    const uint16_t bit = static_cast<uint16_t>(1u << port);
    wPortMask[f] = static_cast<uint16_t>(on ? wPortMask[f] | bit : wPortMask[f] & ~bit);
}

bool BROADNODE_SETTING::LocalBit(int localPort, int f) const {
    return IsChainFunction(f) && localPort >= 0 && localPort < kLocalPortBytes &&
           (bLocal[localPort] >> f & 1) != 0;
}

void BROADNODE_SETTING::SetLocalBit(int localPort, int f, bool on) {
    if (!IsChainFunction(f) || localPort < 0 || localPort >= kLocalPortBytes)
        return;
    const uint8_t bit = static_cast<uint8_t>(1u << f);
    bLocal[localPort] =
        static_cast<uint8_t>(on ? bLocal[localPort] | bit : bLocal[localPort] & ~bit);
}

BROADNODE_SETTING DecodeBroadNodeSetting(const uint8_t b[kBroadNodeSettingSize]) {
    BROADNODE_SETTING s;
    s.bTempModes = b[0];
    // The steps are signed: byte 0xFF reads as -1.
    for (int i = 0; i < kTuneStepBytes; ++i)
        s.cTuneStep[i] = static_cast<int8_t>(b[1 + i]);
    // Two bytes per mask, low byte first, from byte 10 on: the mask of f 1 is in bytes 12 and 13.
    for (int f = 0; f < kChainFunctions; ++f)
        s.wPortMask[f] = Le16(b + 10 + 2 * f);
    for (int i = 0; i < kLocalPortBytes; ++i)
        s.bLocal[i] = b[kSettingLocalOffset + i];
    s.bFlags = b[22];
    // Carried along so that a read, change and write puts these bytes back as they were.
    for (int i = 0; i < 5; ++i)
        s.bReserved[i] = b[23 + i];
    return s;
}

void EncodeBroadNodeSetting(const BROADNODE_SETTING& s, uint8_t b[kBroadNodeSettingSize]) {
    b[0] = s.bTempModes;
    for (int i = 0; i < kTuneStepBytes; ++i)
        b[1 + i] = static_cast<uint8_t>(s.cTuneStep[i]);
    for (int f = 0; f < kChainFunctions; ++f)
        PutLe16(b + 10 + 2 * f, s.wPortMask[f]);
    for (int i = 0; i < kLocalPortBytes; ++i)
        b[kSettingLocalOffset + i] = s.bLocal[i];
    b[22] = s.bFlags;
    for (int i = 0; i < 5; ++i)
        b[23 + i] = s.bReserved[i];
}

} // namespace orv
