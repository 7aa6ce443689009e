/*
 * Converts between the AV-setting block and a PRESET, in both directions and for four block
 * formats. UnpackAvSetting and PackAvSetting walk the output records first and then the EQ bytes,
 * with loop limits from the same capacity functions, so the two must be changed together.
 * ComposePS sits on top and moves data between the block and a page's two records, prev and tmp.
 */
#include "session/preset.h"

#include "link/byteorder.h"

#include <algorithm>

namespace orv {

namespace {

// Formats 2, 6 and 7 share the 6-byte output record; they differ in count and EQ offset.
constexpr int kShortRecord = 6;
constexpr int kLongRecord = 8;

// The EQ bytes follow the output records: 8 records of 6 bytes end at 48, and the 16 of format 7
// end at 96. Format 0 gets 48 too, but its input capacity is 0, so that offset is not used.
int EqOffset(uint8_t format) {
    return format == 7 ? 96 : 48;
}

bool Known(uint8_t format) {
    return format == 0 || format == 2 || format == 6 || format == 7;
}

int Bound(int count, int capacity) {
    // A negative count becomes 0 and a large one stops at the capacity: 16 outputs asked of format
    // 6 give 8.
    return std::clamp(count, 0, std::min(capacity, kPresetPorts));
}

} // namespace

int FormatOutputCapacity(uint8_t format) {
    switch (format) {
    case 0:
    case 2:
    case 6:
        return 8;
    case 7:
        return 16;
    default:
        return 0;
    }
}

int FormatInputCapacity(uint8_t format) {
    switch (format) {
    case 2:
        return 8;
    case 6:
    case 7:
        return 4;
    default:
        return 0;
    }
}

bool UnpackAvSetting(const uint8_t* b, uint8_t format, int outputs, int inputs, PRESET& rec) {
    if (!Known(format))
        return false;
    const int outs = Bound(outputs, FormatOutputCapacity(format));
    for (int i = 0; i < outs; ++i) {
        OUT_PORT& o = rec.OutPort[i];
        if (format == 0) {
            const uint8_t* r = b + kLongRecord * i;
            o.wInMaskA = Le16(r);
            o.wInMaskB = Le16(r + 2);
            // Flag bits outside kOutFlagsSent (0x23) stay as the record has them: bFlags 0x44 with
            // a block byte of 0xFF becomes 0x67.
            o.bFlags = static_cast<uint8_t>((o.bFlags & ~kOutFlagsSent) | (r[4] & kOutFlagsSent));
            o.bVolume = r[5];
            o.bScanTime = r[6];
        } else {
            const uint8_t* r = b + kShortRecord * i;
            // A short record has one byte per mask, so the upper half of the 16-bit mask becomes 0
            // here.
            o.wInMaskA = r[0];
            o.wInMaskB = r[1];
            o.bFlags = static_cast<uint8_t>((o.bFlags & ~kOutFlagsSent) | (r[2] & kOutFlagsSent));
            o.bVolume = r[3];
            o.bScanTime = r[4];
            o.bPE = static_cast<uint8_t>((o.bPE & ~0x03) | (r[5] & 0x03));
        }
    }
    const int ins = Bound(inputs, FormatInputCapacity(format));
    for (int i = 0; i < ins; ++i) {
        const uint8_t eq = b[EqOffset(format) + i];
        rec.InPort[i] = static_cast<uint8_t>((rec.InPort[i] & ~0x07) | (eq & 0x07));
    }
    return true;
}

bool PackAvSetting(const PRESET& rec, uint8_t format, int outputs, int inputs, uint8_t* b) {
    if (!Known(format))
        return false;
    const int outs = Bound(outputs, FormatOutputCapacity(format));
    for (int i = 0; i < outs; ++i) {
        const OUT_PORT& o = rec.OutPort[i];
        if (format == 0) {
            uint8_t* r = b + kLongRecord * i;
            PutLe16(r, o.wInMaskA);
            PutLe16(r + 2, o.wInMaskB);
            r[4] = o.bFlags & kOutFlagsSent;
            r[5] = o.bVolume;
            r[6] = o.bScanTime;
        } else {
            uint8_t* r = b + kShortRecord * i;
            r[0] = static_cast<uint8_t>(o.wInMaskA & 0xFF);
            r[1] = static_cast<uint8_t>(o.wInMaskB & 0xFF);
            // Bits 2-4 stay as the block holds them; 6-7 are cleared.
            r[2] = static_cast<uint8_t>((r[2] & 0x1C) | (o.bFlags & kOutFlagsSent));
            r[3] = o.bVolume;
            r[4] = o.bScanTime;
            r[5] = static_cast<uint8_t>((r[5] & ~0x03) | (o.bPE & 0x03));
        }
    }
    const int ins = Bound(inputs, FormatInputCapacity(format));
    for (int i = 0; i < ins; ++i) {
        uint8_t& eq = b[EqOffset(format) + i];
        eq = static_cast<uint8_t>((eq & ~0x07) | (rec.InPort[i] & 0x07));
    }
    return true;
}

void ComposePS(uint8_t direction, uint8_t* block, uint8_t format, int outputs, int inputs,
               PRESET& prev, PRESET& tmp, uint32_t handledFormats) {
    // The size test comes first because shifting a 32-bit value by 32 or more is undefined.
    const bool handled = format < 32 && (handledFormats & (1u << format)) != 0;
    if (direction == 1) {
        // The block is unpacked over prev, so fields the format lacks keep prev's values, and the
        // copy then puts those into tmp as well. When nothing converts, both records stay as they
        // were.
        if (handled && UnpackAvSetting(block, format, outputs, inputs, prev))
            tmp = prev;
        return;
    }
    prev = tmp;
    if (handled)
        PackAvSetting(prev, format, outputs, inputs, block);
}

} // namespace orv
