/*
 * Converts a node's service block to and from its file bytes, with the size alone choosing between
 * the long form with alias and the short one without. A refused call leaves its output untouched.
 */
#include "topology/core/tnodeservice.h"

#include "link/byteorder.h"

#include <cstring>

namespace orv {

TNODE_SERVICE DefaultHandBuiltService() {
    TNODE_SERVICE s;
    // Block offsets 2, 12..19 and 20..23, i.e. setting offsets 0, 10..17 and 18..21.
    s.bSetting[0] = 0x55;
    for (int i = 10; i < 18; ++i)
        s.bSetting[i] = 0xFF;
    for (int i = 18; i < 22; ++i)
        s.bSetting[i] = 0x0F;
    return s;
}

bool EncodeService(const TNODE_SERVICE& s, uint8_t* b, size_t size) {
    if (!b || (size != kServiceSizeHandBuilt && size != kServiceSizeDetected))
        return false;
    b[0] = s.bFlags;
    b[1] = s.bReserved1;
    std::memcpy(b + 2, s.bSetting, kBroadNodeSettingSize);
    b[30] = s.bIcon;
    b[31] = s.bReserved31;
    // The short form ends in two zero bytes where the alias would start, so the alias is not kept.
    if (size == kServiceSizeDetected) {
        b[32] = 0;
        b[33] = 0;
        return true;
    }
    for (int i = 0; i < kAliasUnits; ++i)
        PutLe16(b + 32 + 2 * i, s.szAlias[i]);
    return true;
}

bool DecodeService(const uint8_t* b, size_t size, TNODE_SERVICE* s) {
    if (!b || !s || (size != kServiceSizeHandBuilt && size != kServiceSizeDetected))
        return false;
    // Decoding into a fresh block clears whatever alias *s held before when the short form, which
    // carries none, is read.
    TNODE_SERVICE out;
    out.bFlags = b[0];
    out.bReserved1 = b[1];
    std::memcpy(out.bSetting, b + 2, kBroadNodeSettingSize);
    out.bIcon = b[30];
    out.bReserved31 = b[31];
    if (size == kServiceSizeHandBuilt) {
        for (int i = 0; i < kAliasUnits; ++i)
            out.szAlias[i] = Le16(b + 32 + 2 * i);
    }
    *s = out;
    return true;
}

} // namespace orv
