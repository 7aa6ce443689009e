#pragma once
// What the console knows about the acquired device and what every page reads: the AV-setting
// length and format, the status copies from the AV-setting trailer, the counts, and the
// save-as target. Owned by the main view; pages reach it through their page context.
#include <cstdint>

namespace orv {

inline constexpr int kAvTrailerSize = 44;

// The AV-setting length (bytes before the trailer) and format of a product.
struct AvSettingFormat {
    uint16_t wLength = 0;
    uint8_t bFormat = 255; // 0, 2, 6, 7; 8 for a broadcast-chain node; 255 none
};

// Format by product type and product code (8 bytes, blank- or NUL-padded).
AvSettingFormat ChooseAvSettingFormat(uint8_t productType, const uint8_t productCode[8]);

struct CDeviceSession {
    uint16_t m_wAvSettingLength = 0;
    uint8_t m_bAvSettingFormat = 255;
    uint8_t m_DeviceStatus[32] = {};
    uint8_t m_DeviceCounts[12] = {};
    uint8_t m_bPowerOnPreset = 0;
    uint8_t m_bPowerOnSchedule = 0;
    uint8_t m_bScheduleEnableMask = 0;
    uint8_t m_bScheduleCount = 0;
    uint8_t m_bPresetCount = 0;
    int m_dwInputSignalMask = 0;
    int m_dwOutputSignalMask = 0;
    // What the save-as dialog saves: 0 a preset, 1 a schedule.
    uint8_t m_bSaveAsKind = 0;

    void SetFormat(const AvSettingFormat& f) {
        m_wAvSettingLength = f.wLength;
        m_bAvSettingFormat = f.bFormat;
    }
    // What a read takes from the 44-byte trailer after the AV setting: everything (the device on
    // the link, for the routing, schedule and tools pages), or a broadcast-chain node's status
    // copies only (the status, the counts' bytes and the signal masks; the power-on preset 0,
    // the power-on and schedule bytes and the preset and schedule counts as they were).
    enum class TrailerCopies : uint8_t { Whole, NodeStatus };
    void UnpackTrailer(const uint8_t trailer[kAvTrailerSize],
                       TrailerCopies copies = TrailerCopies::Whole);
};

} // namespace orv
