/*
 * Builds a 256-byte EDID, a base block and a CTA-861 extension, from a resolution index and a set
 * of option bytes, and reads such blocks back. EdidBuildCustomized starts from the template, lays
 * in the base timings of the index, derives the largest resolution from them and uses it to choose
 * the formats of the extension. The read functions also work on the half-built buffer, so the
 * order of the steps matters: lengths and offsets must be in place before a search relies on them.
 * Checksums come last.
 */
#include "maintenance/core/edidbuild.h"

#include "link/common.h"
#include "platform/trace.h"

#include <cstring>

namespace orv {

// clang-format off
const uint8_t g_EdidTemplate[kEdidSize] = {
    0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x46, 0xDA, 0x57, 0x55, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x15, 0x01, 0x03, 0x80, 0x00, 0x00, 0x78, 0xEF, 0x8B, 0xC5, 0xA4, 0x5A, 0x48, 0x9B, 0x25,
    0x1A, 0x50, 0x54, 0x21, 0x08, 0x00, 0x81, 0xC0, 0x81, 0x00, 0x81, 0x40, 0x81, 0x80, 0x8B, 0xC0,
    0x90, 0x40, 0x95, 0x00, 0xA9, 0x40, 0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40, 0x58, 0x2C,
    0x45, 0x00, 0x07, 0x24, 0x21, 0x00, 0x00, 0x1E, 0x64, 0x19, 0x00, 0x40, 0x41, 0x00, 0x26, 0x30,
    0x18, 0x88, 0x36, 0x00, 0x15, 0xD0, 0x10, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0xFD, 0x00, 0x37,
    0x41, 0x1E, 0x4B, 0x10, 0x00, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x00, 0x00, 0x00, 0xFC,
    0x00, 0x4B, 0x5F, 0x51, 0x52, 0x32, 0x30, 0x35, 0x30, 0x38, 0x30, 0x34, 0x31, 0x43, 0x01, 0x00,
    0x02, 0x03, 0x25, 0xF1, 0x50, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10, 0x11, 0x12, 0x13,
    0x14, 0x15, 0x16, 0x1F, 0x23, 0x09, 0x07, 0x07, 0x67, 0x03, 0x0C, 0x00, 0x10, 0x00, 0x38, 0x2D,
    0x83, 0x01, 0x00, 0x00, 0xE3, 0x05, 0x03, 0x01, 0x01, 0x1D, 0x80, 0x18, 0x71, 0x1C, 0x16, 0x20,
    0x58, 0x2C, 0x25, 0x00, 0xC4, 0x8E, 0x21, 0x00, 0x00, 0x9E, 0x01, 0x1D, 0x80, 0xD0, 0x72, 0x1C,
    0x16, 0x20, 0x10, 0x2C, 0x25, 0x80, 0xC4, 0x8E, 0x21, 0x00, 0x00, 0x9E, 0x01, 0x1D, 0x00, 0x72,
    0x51, 0xD0, 0x1E, 0x20, 0x6E, 0x28, 0x55, 0x00, 0xC4, 0x8E, 0x21, 0x00, 0x00, 0x1E, 0x8C, 0x0A,
    0xD0, 0x8A, 0x20, 0xE0, 0x2D, 0x10, 0x10, 0x3E, 0x96, 0x00, 0x13, 0x8E, 0x21, 0x00, 0x00, 0x18,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};
// clang-format on

// clang-format off
#define ORV_STD_R0 0x61, 0x40, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01
#define ORV_STD_R1 0x61, 0x40, 0x81, 0xC0, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01
#define ORV_STD_R2 0x81, 0x40, 0x61, 0x40, 0x81, 0x00, 0x81, 0xC0, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01
#define ORV_STD_R3 0x81, 0x80, 0x81, 0x40, 0x61, 0x40, 0x81, 0x00, 0x81, 0xC0, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01
#define ORV_STD_R6 0x90, 0x40, 0x95, 0x00, 0x8B, 0xC0, 0x81, 0x80, 0x81, 0x40, 0x61, 0x40, 0x81, 0x00, 0x81, 0xC0
#define ORV_STD_R9 0xA9, 0x40, 0xB3, 0x00, 0x90, 0x40, 0x95, 0x00, 0x8B, 0xC0, 0x81, 0x80, 0x81, 0x00, 0x81, 0xC0
#define ORV_STD_R10 0xA9, 0x40, 0xB3, 0x00, 0xA9, 0xC0, 0x90, 0x40, 0x95, 0x00, 0x8B, 0xC0, 0x81, 0x80, 0x81, 0x00
#define ORV_STD_R12 0xD1, 0x00, 0xA9, 0x40, 0xB3, 0x00, 0xA9, 0xC0, 0x90, 0x40, 0x95, 0x00, 0x81, 0x80, 0x81, 0x00

#define ORV_DTD_2560X1600 0xB0, 0x68, 0x00, 0xA0, 0xA0, 0x40, 0x2E, 0x60, 0x30, 0x20, 0x36, 0x00, 0x81, 0x91, 0x21, 0x00, 0x00, 0x1A

// A range descriptor: the zero first bytes and tag 0xFD set it apart from a detailed timing. Bytes
// 2 and 4 are zero, so DtdWidth reads it as 0 and it cannot raise the maximum.
#define ORV_RANGE(a, b, c, d, e) 0x00, 0x00, 0x00, 0xFD, 0x00, a, b, c, d, e, 0x00, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20

const uint8_t g_EdidStdTimings[kEdidResolutionCount][16] = {
    {ORV_STD_R0},  {ORV_STD_R1},  {ORV_STD_R2},  {ORV_STD_R3},  {ORV_STD_R3},  {ORV_STD_R3},
    {ORV_STD_R6},  {ORV_STD_R6},  {ORV_STD_R6},  {ORV_STD_R9},  {ORV_STD_R10}, {ORV_STD_R10},
    {ORV_STD_R12}, {ORV_STD_R12}, {ORV_STD_R12}, {ORV_STD_R12}, {ORV_STD_R12},
};

// The first detailed timing, whose size becomes the maximum resolution the builder works with. Row
// 9 gives 1920x1080: 0x80 with the high half of 0x71 is 0x780, 0x38 with that of 0x40 is 0x438.
const uint8_t g_EdidDtdByRes[kEdidResolutionCount][18] = {
    {0x64, 0x19, 0x00, 0x40, 0x41, 0x00, 0x26, 0x30, 0x18, 0x88, 0x36, 0x00, 0x15, 0xD0, 0x10, 0x00, 0x00, 0x18},
    {0x9E, 0x20, 0x00, 0x90, 0x51, 0x20, 0x1F, 0x30, 0x48, 0x80, 0x36, 0x00, 0x5A, 0xD8, 0x10, 0x00, 0x00, 0x1C},
    {0x30, 0x2A, 0x00, 0x98, 0x51, 0x00, 0x2A, 0x40, 0x30, 0x70, 0x13, 0x00, 0x5A, 0x15, 0x11, 0x00, 0x00, 0x1E},
    {0x66, 0x21, 0x56, 0xAA, 0x51, 0x00, 0x1E, 0x30, 0x46, 0x8F, 0x33, 0x00, 0x71, 0xD0, 0x10, 0x00, 0x00, 0x1E},
    {0x8F, 0x2F, 0x78, 0xD0, 0x51, 0x1A, 0x27, 0x40, 0x58, 0x90, 0x34, 0x00, 0x7A, 0x1C, 0x11, 0x00, 0x00, 0x1C},
    {0x9A, 0x29, 0xA0, 0xD0, 0x51, 0x84, 0x22, 0x30, 0x50, 0x98, 0x36, 0x00, 0x85, 0xF3, 0x10, 0x00, 0x00, 0x1C},
    {0x30, 0x2A, 0x40, 0xC8, 0x60, 0x84, 0x64, 0x30, 0x18, 0x50, 0x13, 0x00, 0xB0, 0xF3, 0x10, 0x00, 0x00, 0x1E},
    {0x48, 0x3F, 0x40, 0x30, 0x62, 0xB0, 0x32, 0x40, 0x40, 0xC0, 0x13, 0x00, 0xB0, 0x44, 0x11, 0x00, 0x00, 0x1E},
    {0x21, 0x39, 0x90, 0x30, 0x62, 0x1A, 0x27, 0x40, 0x68, 0xB0, 0x36, 0x00, 0xC6, 0x1C, 0x11, 0x00, 0x00, 0x1C},
    {0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40, 0x58, 0x2C, 0x45, 0x00, 0x07, 0x24, 0x21, 0x00, 0x00, 0x1E},
    {0x28, 0x3C, 0x80, 0xA0, 0x70, 0xB0, 0x23, 0x40, 0x30, 0x20, 0x36, 0x00, 0x07, 0x44, 0x21, 0x00, 0x00, 0x1A},
    {0x68, 0x5B, 0x80, 0xA8, 0x72, 0xA0, 0x3C, 0x50, 0x80, 0xD0, 0x13, 0x00, 0x07, 0x85, 0x21, 0x00, 0x00, 0x1C},
    {0x3B, 0x3D, 0x00, 0xA0, 0x80, 0x80, 0x21, 0x40, 0x30, 0x20, 0x35, 0x00, 0xFE, 0x1F, 0x11, 0x00, 0x00, 0x1A},
    {0x56, 0x5E, 0x00, 0xA0, 0xA0, 0xA0, 0x29, 0x50, 0x30, 0x20, 0x35, 0x00, 0x55, 0x50, 0x21, 0x00, 0x00, 0x1A},
    {ORV_DTD_2560X1600},
    // The 4K indexes keep the 2560x1600 timing in block 0; their 4K formats are HDMI VICs.
    {ORV_DTD_2560X1600},
    {ORV_DTD_2560X1600},
};

const uint8_t g_EdidRangeByRes[kEdidResolutionCount][18] = {
    {ORV_RANGE(0x37, 0x41, 0x1E, 0x37, 0x07)}, {ORV_RANGE(0x37, 0x41, 0x1E, 0x37, 0x09)},
    {ORV_RANGE(0x37, 0x41, 0x1E, 0x46, 0x0C)}, {ORV_RANGE(0x37, 0x41, 0x1E, 0x37, 0x09)},
    {ORV_RANGE(0x37, 0x41, 0x1E, 0x46, 0x0D)}, {ORV_RANGE(0x37, 0x41, 0x1E, 0x3C, 0x0B)},
    {ORV_RANGE(0x37, 0x41, 0x1E, 0x41, 0x0C)}, {ORV_RANGE(0x37, 0x41, 0x1E, 0x50, 0x11)},
    {ORV_RANGE(0x37, 0x41, 0x1E, 0x46, 0x10)}, {ORV_RANGE(0x37, 0x41, 0x1E, 0x4B, 0x10)},
    {ORV_RANGE(0x37, 0x41, 0x1E, 0x50, 0x11)}, {ORV_RANGE(0x37, 0x41, 0x1E, 0x5F, 0x18)},
    {ORV_RANGE(0x37, 0x41, 0x1E, 0x4B, 0x11)}, {ORV_RANGE(0x37, 0x41, 0x1E, 0x5F, 0x19)},
    {ORV_RANGE(0x37, 0x41, 0x1E, 0x69, 0x1C)}, {ORV_RANGE(0x37, 0x41, 0x1E, 0x69, 0x1C)},
    {ORV_RANGE(0x37, 0x41, 0x1E, 0x69, 0x1C)},
};

#undef ORV_STD_R0
#undef ORV_STD_R1
#undef ORV_STD_R2
#undef ORV_STD_R3
#undef ORV_STD_R6
#undef ORV_STD_R9
#undef ORV_STD_R10
#undef ORV_STD_R12
#undef ORV_DTD_2560X1600
#undef ORV_RANGE

const uint8_t g_EdidEstablished[kEdidResolutionCount][3] = {
    {0xFF, 0xFE, 0x00}, {0xFF, 0xFE, 0x00}, {0xFF, 0xFF, 0x80}, {0xFF, 0xFE, 0x00},
    {0xFF, 0xFF, 0x80}, {0xFF, 0xFF, 0x80}, {0xFF, 0xFF, 0x80}, {0xFF, 0xFF, 0x80},
    {0xFF, 0xFF, 0x80}, {0xFF, 0xFF, 0x80}, {0xFF, 0xFF, 0x80}, {0xFF, 0xFF, 0x80},
    {0xFF, 0xFF, 0x80}, {0xFF, 0xFF, 0x80}, {0xFF, 0xFF, 0x80}, {0xFF, 0xFF, 0x80},
    {0xFF, 0xFF, 0x80},
};

const uint8_t g_EdidDtd1024[18] = {0x64, 0x19, 0x00, 0x40, 0x41, 0x00, 0x26, 0x30, 0x18,
                                   0x88, 0x36, 0x00, 0x15, 0xD0, 0x10, 0x00, 0x00, 0x18};

// The 13 characters fill the text area exactly, so there is no 0x0A terminator; a shorter name
// needs one, followed by spaces.
const uint8_t g_EdidNameDesc[18] = {0x00, 0x00, 0x00, 0xFC, 0x00, 'K', '_', 'Q', 'R',
                                    '2',  '0',  '5',  '0',  '8',  '0', '4', '1', 'C'};

// Kept in the order of the built video block. Each id indexes g_EdidVicTable directly, so it must
// be below the row count.
const uint8_t g_EdidVicList[kEdidVicListCount] = {16, 1,  4,  3,  5,  7,  2, 6,
                                                  17, 18, 19, 20, 29, 30, 31};

// Up to two VICs to mark as native; 0 means none. An id absent from the built list has no effect:
// at index 5 only 19 is marked.
const uint8_t g_EdidNativeVics[kEdidResolutionCount][2] = {
    {3, 0},   {4, 19},  {4, 19},  {4, 19},  {4, 19},  {15, 19}, {15, 19}, {15, 19}, {15, 19},
    {16, 5},  {16, 5},  {16, 5},  {16, 5},  {16, 5},  {16, 5},  {16, 5},  {16, 5},
};

namespace {
// Shares the width field with the pixel width, so it must lie above the 14 bits that VicWidth
// keeps.
constexpr uint16_t P = kEdidProgressiveBit;
} // namespace

// The row number is the VIC, so rows cannot be moved or dropped. Interlaced rows lack P but still
// hold the full frame height, such as 1080 for VIC 5.
const EdidVicFormat g_EdidVicTable[kEdidVicTableRows] = {
    {0, 0, 0},                // 0
    {P | 640, 480, 60},       // 1
    {P | 720, 480, 60},       // 2
    {P | 720, 480, 60},       // 3
    {P | 1280, 720, 60},      // 4
    {1920, 1080, 60},         // 5
    {P | 1440, 480, 60},      // 6
    {P | 1440, 480, 60},      // 7
    {P | 1440, 240, 60},      // 8
    {P | 1440, 240, 60},      // 9
    {2880, 480, 60},          // 10
    {2880, 480, 60},          // 11
    {P | 2880, 240, 60},      // 12
    {P | 2880, 240, 60},      // 13
    {P | 1440, 480, 60},      // 14
    {P | 1440, 480, 60},      // 15
    {P | 1920, 1080, 60},     // 16
    {P | 720, 576, 50},       // 17
    {P | 720, 576, 50},       // 18
    {P | 1280, 720, 50},      // 19
    {1920, 1080, 50},         // 20
    {1440, 576, 50},          // 21
    {1440, 576, 50},          // 22
    {P | 1440, 288, 50},      // 23
    {P | 1440, 288, 50},      // 24
    {2880, 576, 50},          // 25
    {2880, 576, 50},          // 26
    {P | 2880, 288, 50},      // 27
    {P | 2880, 288, 50},      // 28
    {P | 1440, 576, 50},      // 29
    {P | 1440, 576, 50},      // 30
    {P | 1920, 1080, 50},     // 31
    {P | 1920, 1080, 24},     // 32
    {P | 1920, 1080, 25},     // 33
    {P | 1920, 1080, 30},     // 34
    {P | 2880, 480, 60},      // 35
    {P | 2880, 480, 60},      // 36
    {P | 2880, 576, 50},      // 37
    {P | 2880, 576, 50},      // 38
    {1920, 1080, 50},         // 39
    {1920, 1080, 100},        // 40
    {P | 1280, 720, 100},     // 41
    {P | 720, 576, 100},      // 42
    {P | 720, 576, 100},      // 43
    {1440, 576, 100},         // 44
    {1440, 576, 100},         // 45
    {1920, 1080, 120},        // 46
    {P | 1280, 720, 120},     // 47
    {P | 720, 480, 120},      // 48
    {P | 720, 480, 120},      // 49
    {1440, 480, 120},         // 50
    {1440, 480, 120},         // 51
    {P | 720, 576, 200},      // 52
    {P | 720, 576, 200},      // 53
    {1440, 576, 200},         // 54
    {1440, 576, 200},         // 55
    {P | 720, 480, 240},      // 56
    {P | 720, 480, 240},      // 57
    {1440, 480, 240},         // 58
    {1440, 480, 240},         // 59
};

// g_EdidDtdClasses refers to these by row number, so inserting a row shifts its choices. VICs 3, 7
// and 18 appear twice, with rows that differ only in byte 12, part of the image size.
const EdidVicDtdRow g_EdidVicDtdRows[kEdidVicDtdRowCount] = {
    {4, {0x01, 0x1D, 0x00, 0x72, 0x51, 0xD0, 0x1E, 0x20, 0x6E, 0x28, 0x55, 0x00, 0xC4, 0x8E, 0x21, 0x00, 0x00, 0x1E}},
    {5, {0x01, 0x1D, 0x80, 0x18, 0x71, 0x1C, 0x16, 0x20, 0x58, 0x2C, 0x25, 0x00, 0xC4, 0x8E, 0x21, 0x00, 0x00, 0x9E}},
    {3, {0x8C, 0x0A, 0xD0, 0x8A, 0x20, 0xE0, 0x2D, 0x10, 0x10, 0x3E, 0x96, 0x00, 0x13, 0x8E, 0x21, 0x00, 0x00, 0x18}},
    {3, {0x8C, 0x0A, 0xD0, 0x8A, 0x20, 0xE0, 0x2D, 0x10, 0x10, 0x3E, 0x96, 0x00, 0xC4, 0x8E, 0x21, 0x00, 0x00, 0x18}},
    {7, {0x8C, 0x0A, 0xA0, 0x14, 0x51, 0xF0, 0x16, 0x00, 0x26, 0x7C, 0x43, 0x00, 0x13, 0x8E, 0x21, 0x00, 0x00, 0x98}},
    {7, {0x8C, 0x0A, 0xA0, 0x14, 0x51, 0xF0, 0x16, 0x00, 0x26, 0x7C, 0x43, 0x00, 0xC4, 0x8E, 0x21, 0x00, 0x00, 0x98}},
    {19, {0x01, 0x1D, 0x00, 0xBC, 0x52, 0xD0, 0x1E, 0x20, 0xB8, 0x28, 0x55, 0x40, 0xC4, 0x8E, 0x21, 0x00, 0x00, 0x1E}},
    {20, {0x01, 0x1D, 0x80, 0xD0, 0x72, 0x1C, 0x16, 0x20, 0x10, 0x2C, 0x25, 0x80, 0xC4, 0x8E, 0x21, 0x00, 0x00, 0x9E}},
    {18, {0x8C, 0x0A, 0xD0, 0x90, 0x20, 0x40, 0x31, 0x20, 0x0C, 0x40, 0x55, 0x00, 0x13, 0x8E, 0x21, 0x00, 0x00, 0x18}},
    {18, {0x8C, 0x0A, 0xD0, 0x90, 0x20, 0x40, 0x31, 0x20, 0x0C, 0x40, 0x55, 0x00, 0xC4, 0x8E, 0x21, 0x00, 0x00, 0x18}},
    {16, {0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40, 0x58, 0x2C, 0x45, 0x00, 0x07, 0x24, 0x21, 0x00, 0x00, 0x1E}},
};

// One row per width class, holding row numbers of g_EdidVicDtdRows in order of preference; 0xFF
// ends the row early. Class 3 asks for VICs 16, 4 and 3.
const uint8_t g_EdidDtdClasses[5][3] = {
    {2, 3, 0xFF}, {0, 2, 6}, {0, 2, 6}, {10, 0, 2}, {10, 0, 2},
};
// clang-format on

namespace {

// The high four bits sit in the upper half of byte 4, so they move up by 4, not 8: 0x71 gives
// 0x700.
int DtdWidth(const uint8_t* d) {
    return ((d[4] & 0xF0) << 4) | d[2];
}
int DtdHeight(const uint8_t* d) {
    return ((d[7] & 0xF0) << 4) | d[5];
}
// Has no range check, so callers must pass a VIC within the table. The mask strips the progressive
// flag.
int VicWidth(int vic) {
    return g_EdidVicTable[vic].wWidth & 0x3FFF;
}

// Writes a byte at pos when it lies in the extension; the builder never goes further, but the
// guard keeps a wrong table from writing outside the buffer.
void Put(uint8_t* out, int& pos, uint8_t value) {
    if (pos < kEdidSize)
        out[pos] = value;
    ++pos;
}

} // namespace

// Takes the high nibble and falls back to 2 for anything but 2, 4, 6 or 8: 0x61 gives 6, 0x31
// gives 2.
int EdidChannelCount(uint8_t entryByte0) {
    const int count = entryByte0 >> 4;
    return (count == 2 || count == 4 || count == 6 || count == 8) ? count : 2;
}

// Fills offsets 35 to 125 without a gap and leaves byte 126 and the checksum alone, so
// EdidUpdateChecksums must follow. An index out of range changes nothing.
void EdidSetBaseTimings(uint8_t edid[kEdidSize], int r) {
    if (r < 0 || r >= kEdidResolutionCount)
        return;
    std::memcpy(edid + 35, g_EdidEstablished[r], 3);
    std::memcpy(edid + 38, g_EdidStdTimings[r], 16);
    std::memcpy(edid + 54, g_EdidDtdByRes[r], 18);
    std::memcpy(edid + 72, g_EdidDtd1024, 18);
    std::memcpy(edid + 90, g_EdidRangeByRes[r], 18);
    std::memcpy(edid + 108, g_EdidNameDesc, 18);
}

// Returns the absolute offset of the first block with this tag at or after start, or 0 for none.
// The tag is compared in place in the top three bits, 0x40 for video. start must be the offset of
// a block header, or payload bytes would be read as headers.
int EdidFindDataBlock(const uint8_t edid[kEdidSize], uint8_t tag, int start) {
    if (start < 132 || edid[126] == 0 || edid[130] <= 4)
        return 0;
    // The end is an 8-bit offset as the extension's layout gives it; the walk never wraps
    // past the buffer, so a damaged block length cannot make it run in circles.
    const int end = (128 + edid[130]) & 0xFF;
    int pos = start;
    while (pos < end && pos < kEdidSize) {
        if ((edid[pos] & 0xE0) == tag)
            return pos;
        pos += (edid[pos] & 0x1F) + 1;
    }
    return 0;
}

// Searches every video block, not just the first. The native mark in bit 7 is masked off the
// stored byte, so vic must come without it.
bool EdidHasVic(const uint8_t edid[kEdidSize], uint8_t vic) {
    int block = EdidFindDataBlock(edid, 0x40, 132);
    while (block) {
        const int length = edid[block] & 0x1F;
        for (int j = 1; j <= length && block + j < kEdidSize; ++j)
            if ((edid[block + j] & 0x7F) == vic)
                return true;
        const int next = block + length + 1;
        block = next < kEdidSize ? EdidFindDataBlock(edid, 0x40, next) : 0;
    }
    return false;
}

// Returns the offset of the byte before HDMI_VIC_LEN, or 0 when there is no list. The payload must
// exceed 7 bytes for the flag byte at a + 8 to belong to the block. Bits 0x80 and 0x40 each
// announce a two-byte latency pair that has to be skipped.
int EdidFindHdmiVicList(const uint8_t edid[kEdidSize]) {
    const int a = EdidFindDataBlock(edid, 0x60, 132);
    if (!a || (edid[a] & 0x1F) <= 7 || a + 8 >= kEdidSize)
        return 0;
    const uint8_t x = edid[a + 8];
    if (!(x & 0x20))
        return 0;
    int s = 0;
    if (x & 0x80)
        s += 2;
    if (x & 0x40)
        s += 2;
    const int o = a + 9 + s;
    // The HDMI_VIC_LEN byte after it must be inside the buffer.
    return o + 1 < kEdidSize ? o : 0;
}

// Compares standard timings, base descriptors, the extension and HDMI VICs in turn, replacing the
// size only for a greater width. Among the base descriptors the greater height breaks a tie.
void EdidGetMaxResolution(const uint8_t edid[kEdidSize], int* width, int* height) {
    int w = 0, h = 0;

    // The standard timing with the largest first byte (the first of equals).
    int best = 38;
    for (int k = 1; k < 8; ++k)
        if (edid[38 + 2 * k] > edid[best])
            best = 38 + 2 * k;
    // The second byte's top two bits choose the aspect ratio. 0xD1, 0x00 gives 209 * 8 + 248 =
    // 1920 and 1920 * 10 / 16 = 1200.
    w = edid[best] * 8 + 248;
    switch (edid[best + 1] >> 6) {
    case 0:
        h = w * 10 / 16;
        break;
    case 1:
        h = w * 3 / 4;
        break;
    case 2:
        h = w * 4 / 5;
        break;
    default:
        h = w * 9 / 16;
        break;
    }

    // The tie case matters at index 1: the standard timings give 1280x720, and the first detailed
    // timing raises that to 1280x800. Name and range descriptors read as width 0 and drop out.
    for (int at : {54, 72, 90, 108}) {
        const int dw = DtdWidth(edid + at), dh = DtdHeight(edid + at);
        if (dw > w) {
            w = dw;
            h = dh;
        } else if (dw == w && dh > h) {
            h = dh;
        }
    }

    if (edid[126] == 1) {
        const int d = edid[130];
        if (d != 4) {
            int i = 4, e = 0;
            // The body runs once even when byte 130 is 0, as it is during a build. The cleared
            // header then has neither tag nor length, so no format is found.
            do {
                if (128 + i >= kEdidSize)
                    break;
                const uint8_t header = edid[128 + i];
                e = i + (header & 0x1F);
                if ((header >> 5) == 2) {
                    for (int j = i + 1; j <= e && 128 + j < kEdidSize; ++j) {
                        const int v = edid[128 + j] & 0x7F;
                        if (v >= 1 && v <= 59 && VicWidth(v) > w) {
                            w = VicWidth(v);
                            h = g_EdidVicTable[v].wHeight;
                        }
                    }
                }
                i = e + 1;
            } while (e < d);
        }
        for (int k = 0; d + 18 * (k + 1) < 126; ++k) {
            const int dw = DtdWidth(edid + 128 + d + 18 * k);
            if (dw > w)
                w = dw;
        }
    }

    if (const int o = EdidFindHdmiVicList(edid)) {
        const int count = edid[o + 1] >> 5;
        for (int m = 0; m < count && o + 2 + m < kEdidSize; ++m) {
            const uint8_t vic = edid[o + 2 + m];
            const int vw = (vic >= 1 && vic <= 3) ? 3840 : vic == 4 ? 4096 : 0;
            if (vw > w) {
                w = vw;
                h = 2160;
            }
        }
    }
    *width = w;
    *height = h;
}

// Picks rows of g_EdidVicDtdRows whose VIC the block already offers, in the order of the width
// class. Unused places stay 0xFF, and a width below 1024 leaves all four so. The video block and
// bytes 126 and 130 must be set first, or EdidHasVic finds nothing. At 1024x768 the builder gets
// rows 2 and 3, both for VIC 3.
void EdidSelectPreferredDtds(const uint8_t edid[kEdidSize], int width, int height,
                             uint8_t rows[4]) {
    std::memset(rows, 0xFF, 4);
    int widthClass;
    if (width < 1024)
        return;
    if (width < 1280)
        widthClass = 0;
    else if (width < 1440)
        widthClass = 1;
    else if (width < 1920)
        widthClass = 2;
    else
        widthClass = height <= 1080 ? 4 : 3;
    int n = 0;
    for (uint8_t row : g_EdidDtdClasses[widthClass]) {
        if (row >= kEdidVicDtdRowCount || n == 4)
            break;
        if (EdidHasVic(edid, g_EdidVicDtdRows[row].bVic))
            rows[n++] = row;
    }
}

// Each 128-byte block ends in a checksum over the 127 bytes before it, so this must follow the
// last change to the buffer.
void EdidUpdateChecksums(uint8_t edid[kEdidSize]) {
    edid[127] = Checksum8(edid, 127, true);
    ORV_TRACE("\tEDID Sum: %02X", edid[127]);
    if (edid[126] == 1) {
        // Byte 254 lies inside the summed range, so it has to be cleared first.
        edid[254] = 0;
        edid[255] = Checksum8(edid + 128, 127, true);
        ORV_TRACE("%02X", edid[255]);
    }
    ORV_TRACE("\r\n");
}

// Builds the whole EDID in out and returns 1. A bad index returns 0 and leaves out untouched.
int EdidBuildCustomized(int r, const EdidOpts& opts, uint8_t out[kEdidSize]) {
    if (r < 0 || r >= kEdidResolutionCount)
        return 0;
    const uint8_t* o = opts.bytes;
    std::memcpy(out, g_EdidTemplate, kEdidSize);
    EdidSetBaseTimings(out, r);

    if (!(o[kEdidOptFlags] & kEdidFlagHdmi)) {
        // DVI: the extension stays as in the template, unannounced.
        out[126] = 0;
    } else {
        // Cleared before the maximum is taken: the template's extension lists 1920-wide VICs,
        // which would lift index 0 from 1024x768 to 1920x1080 and let larger formats through the
        // filter below.
        std::memset(out + 128, 0, 128);
        int maxW = 0, maxH = 0;
        EdidGetMaxResolution(out, &maxW, &maxH);
        out[128] = 0x02;
        out[129] = 0x03;
        out[131] = (o[kEdidOptFlags] & kEdidFlagYCbCr) ? 0xF0 : 0xC0;

        // Video data block: the offered formats that fit the maximum resolution.
        int pos = 133;
        const int first = pos;
        for (uint8_t vic : g_EdidVicList) {
            // Width and height must both fit. At 1024x768 VICs 1, 3, 2, 17 and 18 pass, so n is 5
            // and the block header becomes 0x45.
            if (VicWidth(vic) <= maxW && g_EdidVicTable[vic].wHeight <= maxH)
                Put(out, pos, vic);
        }
        const int n = pos - first;
        bool marked = false;
        for (int k = first; k < pos; ++k) {
            const uint8_t nat1 = g_EdidNativeVics[r][0], nat2 = g_EdidNativeVics[r][1];
            if (nat1 != 0 && nat1 == (out[k] & 0x7F)) {
                out[k] |= 0x80;
                marked = true;
            }
            if (nat2 != 0 && nat2 == out[k]) {
                out[k] |= 0x80;
                marked = true;
            }
        }
        // Covers an index whose native ids are both missing from the list, so a non-empty list has
        // at least one native mark.
        if (!marked && n > 0)
            out[first] |= 0x80;
        out[132] = static_cast<uint8_t>(0x40 | n);

        // Audio data block: one short audio descriptor per enabled entry.
        const int audioHeader = pos;
        // Holds the place of the header until the descriptors are counted. Its length field has
        // five bits, which limits the block to ten descriptors.
        Put(out, pos, 0);
        int descriptors = 0;
        for (int k = 0; k < kEdidAudioEntries; ++k) {
            const uint8_t* e = o + 3 * k;
            // Format 0 or 15 skips the entry without leaving a gap. A first byte of 0x61 is format
            // 1 with 6 channels and is written as 0x0D.
            const int format = e[0] & 0x0F;
            if (format < 1 || format > 14)
                continue;
            Put(out, pos, static_cast<uint8_t>((format << 3) | (EdidChannelCount(e[0]) - 1)));
            // The seven rate bits come from two option bytes: bits 3 to 7 of e[1] become bits 0 to
            // 4, and bits 0 and 1 of e[2] become bits 5 and 6. An e[1] of 0x38 alone gives 0x07.
            uint8_t rates = 0;
            if (e[2] & 0x02)
                rates |= 0x40;
            if (e[2] & 0x01)
                rates |= 0x20;
            if (e[1] & 0x80)
                rates |= 0x10;
            if (e[1] & 0x40)
                rates |= 0x08;
            if (e[1] & 0x20)
                rates |= 0x04;
            if (e[1] & 0x10)
                rates |= 0x02;
            if (e[1] & 0x08)
                rates |= 0x01;
            Put(out, pos, rates);
            uint8_t third = 0;
            // For format 1 the low three bits of e[1] are the sample sizes in reverse order: 0x04
            // becomes 0x01 and 0x01 becomes 0x04. Formats 9 to 14 keep 0.
            if (format == 1) {
                if (e[1] & 0x04)
                    third |= 0x01;
                if (e[1] & 0x02)
                    third |= 0x02;
                if (e[1] & 0x01)
                    third |= 0x04;
            } else if (format <= 8) {
                third = 0x50;
            }
            Put(out, pos, third);
            ++descriptors;
        }
        out[audioHeader] = static_cast<uint8_t>(0x20 | (3 * descriptors));

        // Speaker allocation block.
        const uint8_t sp = o[kEdidOptSpeakers];
        // Bit 0 switches the whole block on. The other bits are moved one by one because the
        // option byte orders the speakers differently: 0xC1 gives an alloc of 0x03.
        if (sp & 0x01) {
            uint8_t alloc = 0;
            if (sp & 0x40)
                alloc |= 0x01; // FL/FR
            if (sp & 0x80)
                alloc |= 0x02; // LFE
            if (sp & 0x20)
                alloc |= 0x04; // FC
            if (sp & 0x08)
                alloc |= 0x08; // RL/RR
            if (sp & 0x04)
                alloc |= 0x10; // RC
            if (sp & 0x10)
                alloc |= 0x20; // FLC/FRC
            if (sp & 0x02)
                alloc |= 0x40; // RLC/RRC
            Put(out, pos, 0x83);
            Put(out, pos, alloc);
            Put(out, pos, 0x00);
            Put(out, pos, 0x00);
        }

        // HDMI vendor-specific block.
        const bool threeD = (o[kEdidOptFlags] & kEdidFlag3D) != 0;
        const int vsdb = pos;
        Put(out, pos, 0);
        // The first three bytes are the HDMI identifier, low byte first; the other two are the
        // physical address 1.0.0.0.
        for (uint8_t b : {0x03, 0x0C, 0x00, 0x10, 0x00})
            Put(out, pos, b);
        Put(out, pos, (o[kEdidOptFlags] & kEdidFlagDeepColor) ? 0x38 : 0x00);
        // The maximum TMDS clock in steps of 5 MHz: 0x44 is 340 MHz, 0x2D is 225 MHz.
        Put(out, pos, r >= 13 ? 0x44 : 0x2D);
        // 0x20 without the latency bits puts the 3D byte straight after it, where
        // EdidFindHdmiVicList looks. The next byte has the VIC count in its top three bits, so
        // 0x60 announces three and 0x80 four.
        if (threeD || r == 15 || r == 16) {
            Put(out, pos, 0x20);
            Put(out, pos, threeD ? 0x80 : 0x00);
            if (r == 15) {
                for (uint8_t b : {0x60, 1, 2, 3})
                    Put(out, pos, b);
            } else if (r == 16) {
                for (uint8_t b : {0x80, 1, 2, 3, 4})
                    Put(out, pos, b);
            } else {
                Put(out, pos, 0x00);
            }
        }
        // Without the video fields the payload is 7 bytes and the header 0x67; index 16 has 14
        // bytes and 0x6E.
        out[vsdb] = static_cast<uint8_t>(0x60 | (pos - vsdb - 1));

        // Colorimetry block.
        if (o[kEdidOptColorimetry] != 0) {
            Put(out, pos, 0xE3);
            Put(out, pos, 0x05);
            Put(out, pos, o[kEdidOptColorimetry]);
            Put(out, pos, 0x01);
        }

        // Marks where the data blocks end and the detailed timings start. The VIC search in
        // EdidSelectPreferredDtds stops at this offset, so with the 0 left by the clearing it
        // would pick no rows.
        out[130] = static_cast<uint8_t>(pos - 128);

        uint8_t rows[4];
        EdidSelectPreferredDtds(out, maxW, maxH, rows);
        for (uint8_t row : rows) {
            // Unused 0xFF places fail the first test. The second keeps bytes 254 and 255 free,
            // since EdidUpdateChecksums overwrites both.
            if (row >= kEdidVicDtdRowCount || pos + 18 >= 255)
                continue;
            std::memcpy(out + pos, g_EdidVicDtdRows[row].dtd, 18);
            pos += 18;
        }
        // Keeps the feature bits in the high nibble and sets the native timing count to 1.
        out[131] = static_cast<uint8_t>((out[131] & 0xF0) | 1);
    }

    // Replaces the product code from the template, so it has to come before the checksums.
    out[10] = 0x32;
    out[11] = 0x02;
    EdidUpdateChecksums(out);
    return 1;
}

} // namespace orv
