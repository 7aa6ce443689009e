#pragma once
// The routing pages' record of a device's routing, audio and video state, and its conversion to
// and from the AV-setting block the device exchanges (formats 0, 2, 6 and 7). Every port loop
// stops at what the format holds, at 16 and at the node's port counts.
#include <cstdint>

namespace orv {

inline constexpr int kPresetPorts = 16;
// What a caller that packs passes (zeroed); no AV-setting format is longer.
inline constexpr int kAvSettingBufferSize = 200;

// bFlags bits.
inline constexpr uint8_t kOutVideoOn = 0x01;
inline constexpr uint8_t kOutAudioOn = 0x02;
inline constexpr uint8_t kOutAutoScan = 0x20;
inline constexpr uint8_t kOutFlagsSent = kOutVideoOn | kOutAudioOn | kOutAutoScan;

struct OUT_PORT {
    uint16_t wInMaskA = 0; // bit n: input n + 1 is routed here
    uint16_t wInMaskB = 0; // the same; routing lines and commands use this one
    uint8_t bFlags = 0;
    uint8_t bVolume = 0;   // 0..32
    uint8_t bScanTime = 0; // seconds, 0..250
    uint8_t bPE = 0;       // bits 0-1

    bool operator==(const OUT_PORT&) const = default;
};

struct PRESET {
    OUT_PORT OutPort[kPresetPorts];
    uint8_t InPort[kPresetPorts] = {}; // bits 0-2: EQ

    bool operator==(const PRESET&) const = default;
};

// The number of outputs and inputs a format's block holds (0 for a format without records).
int FormatOutputCapacity(uint8_t format);
int FormatInputCapacity(uint8_t format);

// Fills rec from the block (untouched fields keep their values); false, with rec unchanged, for
// a format this conversion does not know.
bool UnpackAvSetting(const uint8_t* block, uint8_t format, int outputs, int inputs, PRESET& rec);
// Writes rec into the block, leaving the bytes the format does not carry as the block holds
// them; false, with the block unchanged, for an unknown format.
bool PackAvSetting(const PRESET& rec, uint8_t format, int outputs, int inputs, uint8_t* block);

// The pages' conversion. direction 1: block -> prev -> tmp; 0: tmp -> prev -> block. Only the
// formats in handledFormats (bit f for format f) convert; prev := tmp happens on every pack.
inline constexpr uint32_t kAllAvFormats = (1u << 0) | (1u << 2) | (1u << 6) | (1u << 7);
void ComposePS(uint8_t direction, uint8_t* block, uint8_t format, int outputs, int inputs,
               PRESET& prev, PRESET& tmp, uint32_t handledFormats = kAllAvFormats);

} // namespace orv
