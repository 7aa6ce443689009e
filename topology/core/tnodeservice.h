#pragma once
// The service block of a node: changed bit, broadcast-chain setting, icon and alias. Its bytes
// go into the topology file, so it is serialised field by field: 72 bytes in a hand-built
// topology, the first 34 (no alias) in a detected one.
#include <cstddef>
#include <cstdint>

namespace orv {

inline constexpr int kServiceSizeHandBuilt = 72;
inline constexpr int kServiceSizeDetected = 34;
inline constexpr int kBroadNodeSettingSize = 28;
inline constexpr int kAliasUnits = 20;
inline constexpr uint8_t kServiceChanged = 0x01;

struct TNODE_SERVICE {
    uint8_t bFlags = 0;                           // 0: bit 0 the changed bit
    uint8_t bReserved1 = 0;                       // 1
    uint8_t bSetting[kBroadNodeSettingSize] = {}; // 2: BROADNODE_SETTING
    uint8_t bIcon = 0;                            // 30: 0 the product type's icon, 1..31
    uint8_t bReserved31 = 0;                      // 31
    char16_t szAlias[kAliasUnits] = {};           // 32: zero-terminated unless all 20 used

    bool operator==(const TNODE_SERVICE&) const = default;
};

// A hand-built node's new block: all zero but the default broadcast-chain setting.
TNODE_SERVICE DefaultHandBuiltService();

// size is kServiceSizeHandBuilt or kServiceSizeDetected; other sizes are refused (false).
bool EncodeService(const TNODE_SERVICE& service, uint8_t* bytes, size_t size);
// Reads a block of that size; a detected (34-byte) block leaves the alias empty.
bool DecodeService(const uint8_t* bytes, size_t size, TNODE_SERVICE* service);

} // namespace orv
