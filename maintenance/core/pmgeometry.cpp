/*
 * Derives the page layout of program memory from a node descriptor and decides whether the engine
 * can work with it. MakeFlashGeometry computes without checking, so FlashGeometryUsable has to
 * accept the result before it is used. SetFlashGeometry tests the family on one descriptor and
 * takes the numbers from the other.
 */
#include "maintenance/core/pmgeometry.h"

namespace orv {

bool FlashFamilyKnown(const NodeDescriptor& desc) {
    const int family = DeviceFamily(desc);
    return family == 0x10 || family == 0x11 || family == 0x40;
}

PmGeometry MakeFlashGeometry(const NodeDescriptor& desc) {
    PmGeometry g;
    g.dwConfigWordsSpan = DeviceFamily(desc) == 0x40 ? 6 : 4;
    g.dwBootLoaderSize = static_cast<uint32_t>(desc.bBootLoaderEnd64) << 6;
    g.bRowsPerPage = 8;
    g.bBytesPerWord = 3;
    // A bRowSize4 of 32 gives rows of 128 units or 192 bytes, and pages of 1024 units or 1536
    // bytes.
    g.dwReadRowSize = static_cast<uint32_t>(desc.bRowSize4) << 2;
    g.dwWriteRowSize = g.dwReadRowSize;
    g.dwPageSize = g.bRowsPerPage * g.dwWriteRowSize;
    g.dwPageBytes = g.dwPageSize / 2 * 3;
    g.dwReadRowBytes = g.dwReadRowSize / 2 * 3;
    g.dwWriteRowBytes = g.dwWriteRowSize / 2 * 3;
    g.dwPageOffsetMask = g.dwPageSize - 1;
    g.dwPageAddressMask = ~g.dwPageOffsetMask;
    g.dwProgramEnd = static_cast<uint32_t>(desc.wProgramEnd64) << 6;
    return g;
}

int SetFlashGeometry(const NodeDescriptor* node, const NodeDescriptor& upgradeDesc,
                     PmGeometry* geometry) {
    if (!node || !FlashFamilyKnown(*node))
        return 0;
    *geometry = MakeFlashGeometry(upgradeDesc);
    return 1;
}

bool FlashGeometryUsable(const PmGeometry& g) {
    const uint32_t row = g.dwWriteRowSize;
    // The page masks work only for powers of two.
    if (row == 0 || row > kPmMaxRowSize4 * 4 || (row & (row - 1)) != 0)
        return false;
    if (g.dwReadRowSize != row || g.bRowsPerPage != 8 || g.bBytesPerWord != 3)
        return false;
    if (g.dwBootLoaderSize % kPmEraseSize != 0 || g.dwBootLoaderSize % g.dwPageSize != 0)
        return false;
    return g.dwBootLoaderSize < g.dwProgramEnd;
}

} // namespace orv
