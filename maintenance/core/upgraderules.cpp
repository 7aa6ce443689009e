/*
 * Decides from a device's descriptor what can be offered for upgrade, and checks a firmware file's
 * first record before a job starts. The functions keep no state and can be called in any order.
 * The record check tests length, type and sum before it decodes, and returns the first failure.
 */
#include "maintenance/core/upgraderules.h"

#include "maintenance/core/firmwarefile.h"
#include "session/productkind.h"

namespace orv {

bool EepromOffered(const NodeDescriptor& d) {
    return (d.wFeatureFlags & kFeatureEepromBackup) || IsFullFeaturedMatrixType(d.Prod_Type);
}

bool FirmwareOffered(const NodeDescriptor& d) {
    return IsBootLoaderRunning(d) || (d.wFeatureFlags & kFeatureFirmware) ||
           IsFullFeaturedMatrixType(d.Prod_Type);
}

int LanReason(const NodeDescriptor& d, uint8_t linkType) {
    if (!(d.wFeatureFlags & kFeatureLan))
        return 2;
    if (IsBootLoaderRunning(d))
        return 3;
    return linkType == 0 ? 0 : 1;
}

bool IsLinkDevice(const uint8_t packet[9]) {
    // No layers, or the one layer of the root of a detected topology (port 0, no hops).
    return packet[0] == 0 || (packet[0] == 1 && packet[2] == 0);
}

int CheckAbnFirstRecord(const std::vector<uint8_t>& file, FileInfo* info) {
    if (file.empty())
        return 6;
    if (file.size() < static_cast<size_t>(kAbnHeaderBytes) || file[0] != kAbnMark)
        return 7;
    const size_t n = file[1];
    // The page's record buffer holds 200 bytes.
    if (n > 194 || file.size() < kAbnHeaderBytes + n + 1 || file[4] != kAbnInfo)
        return 7;
    uint8_t sum = 0;
    // Starts after the mark byte, which the sum leaves out, and includes the check byte: bytes
    // adding up to 0xF0 need a check byte of 0x10.
    for (size_t i = 1; i < kAbnHeaderBytes + n + 1; ++i)
        sum = static_cast<uint8_t>(sum + file[i]);
    if (sum != 0)
        return 8;
    return DecodeFileInfo(file.data(), kAbnHeaderBytes + n + 1, info) ? 0 : 9;
}

} // namespace orv
