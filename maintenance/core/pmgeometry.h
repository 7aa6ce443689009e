#pragma once
// The shape of the selected device's program memory (24-bit words of 3 bytes, 2 address units
// per word, pages of 8 rows), derived from its descriptor by the upgrade page and read by the
// program-memory engine and the programming worker.
#include "link/nodedescriptor.h"

#include <cstdint>

namespace orv {

inline constexpr uint32_t kPmEraseSize = 0x400; // one erase page in address units
inline constexpr uint32_t kPmMaxRowSize4 = 32;  // the page buffers hold rows of 128 units

struct PmGeometry {
    uint32_t dwConfigWordsSpan = 0;
    uint32_t dwBootLoaderSize = 0;
    uint8_t bRowsPerPage = 0;
    uint8_t bBytesPerWord = 0;
    uint32_t dwPageBytes = 0;
    uint32_t dwReadRowBytes = 0;
    uint32_t dwWriteRowBytes = 0;
    uint32_t dwPageAddressMask = 0;
    uint32_t dwPageOffsetMask = 0;
    uint32_t dwPageSize = 0;
    uint32_t dwReadRowSize = 0;
    uint32_t dwWriteRowSize = 0;
    uint32_t dwProgramEnd = 0;

    bool operator==(const PmGeometry&) const = default;
};

// The families whose program memory the engine knows.
bool FlashFamilyKnown(const NodeDescriptor& desc);
// The geometry a descriptor gives (no family check).
PmGeometry MakeFlashGeometry(const NodeDescriptor& desc);
// Fills *geometry from upgradeDesc (the page's copy of the node's descriptor) when the node's
// own descriptor is of a known family: 1; else 0 and *geometry stays as it was. node may be null.
int SetFlashGeometry(const NodeDescriptor* node, const NodeDescriptor& upgradeDesc,
                     PmGeometry* geometry);

// A geometry the engine can work with: rows of a power of two of at most 128 address units,
// the boot-loader end a multiple of the erase size and of the page, below the program end.
bool FlashGeometryUsable(const PmGeometry& g);

} // namespace orv
