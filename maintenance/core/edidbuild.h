#pragma once
// The customized EDID the console builds itself for matrices and switcher/splitters: a VESA
// E-EDID 1.3 base block from a built-in template completed from per-resolution tables, and
// either no extension (DVI) or a CEA-861 extension built from the user's options. Free
// functions over a caller-owned 256-byte buffer; no device I/O and no state.
#include <cstdint>

namespace orv {

inline constexpr int kEdidSize = 256;
inline constexpr int kEdidBlockSize = 128;
inline constexpr int kEdidResolutionCount = 17;
inline constexpr int kEdidOptsSize = 24;
inline constexpr int kEdidAudioEntries = 7;

// EdidOpts bytes 21..23.
inline constexpr int kEdidOptColorimetry = 21; // bit 0 xvYCC601, bit 1 xvYCC709
inline constexpr int kEdidOptSpeakers = 22;    // bit 0 block on, then RLC/RRC, RC, RL/RR, ...
inline constexpr int kEdidOptFlags = 23;       // bit 0 deep colour, 1 YCbCr, 2 HDMI, 3 3D
inline constexpr uint8_t kEdidFlagDeepColor = 0x01;
inline constexpr uint8_t kEdidFlagYCbCr = 0x02;
inline constexpr uint8_t kEdidFlagHdmi = 0x04;
inline constexpr uint8_t kEdidFlag3D = 0x08;

// Options of a customized EDID. Bytes 0..20: seven audio entries of 3 bytes (byte 0: bits 0..3
// the CEA audio format code, 0 or 15 disabled, bits 4..7 the channel count; byte 1: bit 0
// 24-bit, 1 20-bit, 2 16-bit, 3 32 kHz, 4 44.1, 5 48, 6 88.2, 7 96 kHz; byte 2: bit 0 176.4,
// bit 1 192 kHz); then colorimetry, speakers and flags.
struct EdidOpts {
    uint8_t bytes[kEdidOptsSize] = {};
};

// One row of the CEA video format table: the width carries 0x4000 for a progressive format.
struct EdidVicFormat {
    uint16_t wWidth;
    uint16_t wHeight;
    uint16_t wRefresh;
};
inline constexpr uint16_t kEdidProgressiveBit = 0x4000;
inline constexpr int kEdidVicTableRows = 60;

struct EdidVicDtdRow {
    uint8_t bVic;
    uint8_t dtd[18];
};
inline constexpr int kEdidVicDtdRowCount = 11;
inline constexpr int kEdidVicListCount = 15;

extern const uint8_t g_EdidTemplate[kEdidSize];
extern const uint8_t g_EdidStdTimings[kEdidResolutionCount][16];
extern const uint8_t g_EdidDtdByRes[kEdidResolutionCount][18];
extern const uint8_t g_EdidRangeByRes[kEdidResolutionCount][18];
extern const uint8_t g_EdidEstablished[kEdidResolutionCount][3];
extern const uint8_t g_EdidDtd1024[18];
extern const uint8_t g_EdidNameDesc[18];
extern const uint8_t g_EdidVicList[kEdidVicListCount];
extern const uint8_t g_EdidNativeVics[kEdidResolutionCount][2];
extern const EdidVicFormat g_EdidVicTable[kEdidVicTableRows];
extern const EdidVicDtdRow g_EdidVicDtdRows[kEdidVicDtdRowCount];
// Rows of g_EdidVicDtdRows tried per width class; 0xFF ends a class.
extern const uint8_t g_EdidDtdClasses[5][3];

// The channel count of an audio entry's first byte; a count other than 2, 4, 6 or 8 (a damaged
// settings file) is taken as 2.
int EdidChannelCount(uint8_t entryByte0);

// Builds the whole EDID for resolution index r (0..16) into out. Returns 1; 0 (out untouched)
// for an index out of range.
int EdidBuildCustomized(int r, const EdidOpts& opts, uint8_t out[kEdidSize]);
// Bytes 35..125 of block 0 from the tables of resolution r.
void EdidSetBaseTimings(uint8_t edid[kEdidSize], int r);
// The largest mode the EDID announces.
void EdidGetMaxResolution(const uint8_t edid[kEdidSize], int* width, int* height);
// The first CEA data block at or after start whose tag bits (7..5) equal tag (0x20, 0x40, ...);
// 0 when none.
int EdidFindDataBlock(const uint8_t edid[kEdidSize], uint8_t tag, int start);
bool EdidHasVic(const uint8_t edid[kEdidSize], uint8_t vic);
// The offset of the byte before HDMI_VIC_LEN in the HDMI vendor block; 0 when none.
int EdidFindHdmiVicList(const uint8_t edid[kEdidSize]);
// Up to four row numbers of g_EdidVicDtdRows for a maximum of width x height; 0xFF for none.
void EdidSelectPreferredDtds(const uint8_t edid[kEdidSize], int width, int height, uint8_t rows[4]);
// Byte 127 and, when block 0 announces the extension, bytes 254 (0) and 255.
void EdidUpdateChecksums(uint8_t edid[kEdidSize]);

} // namespace orv
