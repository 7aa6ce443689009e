/*
 * Picks a product's AV-setting length and format, and takes the 44-byte trailer after the setting
 * apart into the session's fields.
 */
#include "session/devicesession.h"

#include "link/byteorder.h"

#include <cstring>

namespace orv {

namespace {

bool CodeStartsWith(const uint8_t code[8], const char* prefix) {
    // Compares only the prefix's length, so code needs no terminator, but a prefix must not be
    // longer than its 8 bytes.
    return std::memcmp(code, prefix, std::strlen(prefix)) == 0;
}

} // namespace

AvSettingFormat ChooseAvSettingFormat(uint8_t productType, const uint8_t productCode[8]) {
    switch (productType) {
    case 6:
        return {64, 0};
    case 5:
    case 7:
    case 12:
    case 13:
        return {56, 2};
    case 11:
        if (CodeStartsWith(productCode, "QZA34") || CodeStartsWith(productCode, "QZD34"))
            return {100, 7};
        return {52, 6};
    case 1:
    case 3:
    case 8:
    case 14:
        return {28, 8};
    default:
        return {0, 255};
    }
}

void CDeviceSession::UnpackTrailer(const uint8_t tr[kAvTrailerSize], TrailerCopies copies) {
    std::memcpy(m_DeviceStatus, tr, 32);
    std::memcpy(m_DeviceCounts, tr + 32, 12);
    m_dwInputSignalMask = Le16(tr + 34);
    // No 16-bit field: the output mask's high byte lies at 40, not 37.
    m_dwOutputSignalMask = tr[36] | (tr[40] << 8);
    if (copies == TrailerCopies::NodeStatus) {
        m_bPowerOnPreset = 0;
        return;
    }
    m_bPowerOnPreset = tr[2];
    // Only the low four bits are kept, so 0x13 becomes 3; the whole byte stays in
    // m_DeviceStatus[3].
    m_bPowerOnSchedule = tr[3] & 0x0F;
    m_bScheduleEnableMask = tr[4];
    m_bScheduleCount = tr[32];
    m_bPresetCount = tr[33];
}

} // namespace orv
