// The preset record and the four AV-setting formats: pack and unpack per format, the bounds of
// each format, the conversion both pages use, and the 44-byte trailer.
#include "session/devicesession.h"
#include "session/preset.h"
#include "tests/support/casename.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace orv {
namespace {

using Block = std::array<uint8_t, kAvSettingBufferSize>;

// Every field of every port different, so a byte in the wrong place shows.
PRESET Distinct() {
    // The masks and EQ values repeat after eight ports and bPE after four, while volume and scan
    // time keep counting, so those two tell any two ports apart.
    PRESET p;
    for (int i = 0; i < kPresetPorts; ++i) {
        OUT_PORT& o = p.OutPort[i];
        // The high byte of each mask is never zero, which lets the tests see whether a format
        // carries it. Port 1 gets A = 0x0101 and B = 0x0202; port 8 gets A = 0x0180 and B =
        // 0x0201, as B runs one bit ahead and wraps.
        o.wInMaskA = static_cast<uint16_t>(0x0100 | (1u << (i % 8)));
        o.wInMaskB = static_cast<uint16_t>(0x0200 | (1u << ((i + 1) % 8)));
        o.bFlags = (i % 2) ? (kOutVideoOn | kOutAutoScan) : kOutAudioOn;
        o.bVolume = static_cast<uint8_t>(10 + i);
        o.bScanTime = static_cast<uint8_t>(100 + i);
        o.bPE = static_cast<uint8_t>(i % 4);
        // EQ values stay within 0 to 7 because packing keeps three bits of them; a larger value
        // would not compare equal after a round trip.
        p.InPort[i] = static_cast<uint8_t>(i % 8);
    }
    return p;
}

// One row per format. The length is outputs times record size plus one EQ byte per input, for
// example 16 * 6 + 4 = 100 for format 7 and 8 * 8 + 0 = 64 for format 0.
struct FormatCase {
    uint8_t format;
    int length;     // L
    int recordSize; // bytes per output record
    int outputs;    // the format's capacity
    int inputs;     // the format's capacity
    // The -1 is never used as an index, because the row that has it also has zero inputs and the
    // EQ loop does not run.
    int eqOffset;   // -1: no EQ bytes
};

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, PacksEveryCarriedFieldAtItsOffsetAndNothingBeyondTheBlock) {
    const FormatCase c = GetParam();
    const PRESET rec = Distinct();
    // The block must start zeroed: packing leaves bytes past the format's length alone, and
    // formats with six-byte records merge some flag bits already in the block.
    Block b{};
    // A node with more ports than any format holds: the format's capacity bounds the loops.
    ASSERT_TRUE(PackAvSetting(rec, c.format, 20, 20, b.data()));
    for (int i = 0; i < c.outputs; ++i) {
        const OUT_PORT& o = rec.OutPort[i];
        const uint8_t* r = b.data() + c.recordSize * i;
        if (c.format == 0) {
            // Format 0 stores each mask in two bytes, low byte first. Output 2 has A = 0x0102, so
            // r[0] is 0x02 and r[1] is 0x01.
            EXPECT_EQ(r[0] | (r[1] << 8), o.wInMaskA) << i;
            EXPECT_EQ(r[2] | (r[3] << 8), o.wInMaskB) << i;
            EXPECT_EQ(r[4], o.bFlags) << i;
            EXPECT_EQ(r[5], o.bVolume) << i;
            EXPECT_EQ(r[6], o.bScanTime) << i;
            EXPECT_EQ(r[7], 0) << i;
        } else {
            // These formats have one byte per mask, so inputs 9 to 16 are dropped: 0x0101 is
            // stored as 0x01. The byte that saves makes room for bPE in a shorter record.
            EXPECT_EQ(r[0], o.wInMaskA & 0xFF) << i;
            EXPECT_EQ(r[1], o.wInMaskB & 0xFF) << i;
            EXPECT_EQ(r[2], o.bFlags) << i;
            EXPECT_EQ(r[3], o.bVolume) << i;
            EXPECT_EQ(r[4], o.bScanTime) << i;
            EXPECT_EQ(r[5], o.bPE) << i;
        }
    }
    for (int i = 0; i < c.inputs; ++i)
        EXPECT_EQ(b[c.eqOffset + i], rec.InPort[i]) << "EQ " << i;
    for (int i = c.length; i < kAvSettingBufferSize; ++i)
        ASSERT_EQ(b[i], 0) << "byte " << i << " is past the block";
}

TEST_P(FormatTable, UnpackReadsBackWhatPackWroteWithinTheFormatsCapacity) {
    const FormatCase c = GetParam();
    const PRESET rec = Distinct();
    Block b{};
    ASSERT_TRUE(PackAvSetting(rec, c.format, 16, 16, b.data()));
    // A fresh record, so whatever the format does not carry must still have its default value
    // after the unpack.
    PRESET back;
    ASSERT_TRUE(UnpackAvSetting(b.data(), c.format, 16, 16, back));
    for (int i = 0; i < kPresetPorts; ++i) {
        const OUT_PORT& o = back.OutPort[i];
        if (i >= c.outputs) {
            EXPECT_EQ(o, OUT_PORT{}) << "output " << i + 1 << " is beyond the format";
            continue;
        }
        // The expected loss of a round trip: format 0 returns 0x0101 whole, the others return
        // 0x0001.
        const uint16_t maskBits = c.format == 0 ? 0xFFFF : 0x00FF;
        EXPECT_EQ(o.wInMaskA, rec.OutPort[i].wInMaskA & maskBits);
        EXPECT_EQ(o.wInMaskB, rec.OutPort[i].wInMaskB & maskBits);
        EXPECT_EQ(o.bFlags, rec.OutPort[i].bFlags);
        EXPECT_EQ(o.bVolume, rec.OutPort[i].bVolume);
        EXPECT_EQ(o.bScanTime, rec.OutPort[i].bScanTime);
        EXPECT_EQ(o.bPE, c.format == 0 ? 0 : rec.OutPort[i].bPE);
    }
    for (int i = 0; i < kPresetPorts; ++i)
        EXPECT_EQ(back.InPort[i], i < c.inputs ? rec.InPort[i] : 0) << "input " << i + 1;
}

TEST_P(FormatTable, TheNodesPortCountsBoundTheLoopsToo) {
    const FormatCase c = GetParam();
    const PRESET rec = Distinct();
    Block b{};
    ASSERT_TRUE(PackAvSetting(rec, c.format, 2, 1, b.data()));
    // With two outputs and one input, only the first two records and one EQ byte may be written.
    // In format 2 that is bytes 0 to 11 and byte 48, although the format has room for eight of
    // each.
    for (int i = 2 * c.recordSize; i < kAvSettingBufferSize; ++i) {
        if (i != c.eqOffset) {
            ASSERT_EQ(b[i], 0) << "byte " << i;
        }
    }
    // Zero ports on a side: nothing of that side.
    Block none{};
    ASSERT_TRUE(PackAvSetting(rec, c.format, 0, 0, none.data()));
    EXPECT_EQ(none, Block{});
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatTable,
    ::testing::Values(FormatCase{0, 64, 8, 8, 0, -1}, FormatCase{2, 56, 6, 8, 8, 48},
                      FormatCase{6, 52, 6, 8, 4, 48}, FormatCase{7, 100, 6, 16, 4, 96}),
    [](const auto& info) { return "Format" + std::to_string(info.param.format); });

// Three flag bits, together 0x23, belong to the record. Unpacking replaces just those and keeps
// the record's other bits, so 0xFF read over 0x40 gives 0x63. Packing in format 2 works the other
// way round and keeps bits 2 to 4 of the block: 0x1C | 0x23 = 0x3F. A block read from a device and
// packed again therefore differs from one packed into zeros.
TEST(AvSettingFlags, OnlyVideoAudioAndAutoScanTravelAndTheBlocksOtherBitsStay) {
    Block b{};
    b[2] = 0xFF; // output 1's flag byte in format 2
    PRESET rec;
    rec.OutPort[0].bFlags = 0x40; // a bit the program does not use survives an unpack
    ASSERT_TRUE(UnpackAvSetting(b.data(), 2, 8, 8, rec));
    EXPECT_EQ(rec.OutPort[0].bFlags, 0x40 | 0x23);
    rec.OutPort[0].bFlags = 0x23;
    Block zero{};
    ASSERT_TRUE(PackAvSetting(rec, 2, 8, 8, zero.data()));
    EXPECT_EQ(zero[2], 0x23);
    ASSERT_TRUE(PackAvSetting(rec, 2, 8, 8, b.data()));
    EXPECT_EQ(b[2], 0x3F); // bits 2-4 as the block held them, 6-7 cleared

    // Format 0 clears every bit but the three.
    Block f0{};
    f0[4] = 0xFF;
    ASSERT_TRUE(PackAvSetting(rec, 0, 8, 0, f0.data()));
    EXPECT_EQ(f0[4], 0x23);
}

TEST(AvSettingMasks, FormatsWithByteMasksCarryInputsOneToEightOnly) {
    PRESET rec;
    // Inputs 3 and 9. The byte mask keeps input 3 and loses input 9; format 0 puts them in
    // separate bytes, 0x04 and then 0x01.
    rec.OutPort[0].wInMaskB = 0x0104;
    Block b{};
    ASSERT_TRUE(PackAvSetting(rec, 2, 8, 8, b.data()));
    EXPECT_EQ(b[1], 0x04);
    Block f0{};
    ASSERT_TRUE(PackAvSetting(rec, 0, 8, 0, f0.data()));
    EXPECT_EQ(f0[2], 0x04);
    EXPECT_EQ(f0[3], 0x01);
}

TEST(AvSettingFormat0, CarriesNoEqAndNoPE) {
    Block b;
    // With every byte set, any EQ or PE value wrongly taken from the block would overwrite the
    // 0x05 and 0x02 below, even though the call asks for eight inputs.
    b.fill(0xFF);
    PRESET rec;
    rec.InPort[0] = 0x05;
    rec.OutPort[0].bPE = 0x02;
    ASSERT_TRUE(UnpackAvSetting(b.data(), 0, 8, 8, rec));
    EXPECT_EQ(rec.InPort[0], 0x05);
    EXPECT_EQ(rec.OutPort[0].bPE, 0x02);
    EXPECT_EQ(rec.OutPort[0].wInMaskA, 0xFFFF);
}

TEST(AvSettingFormat6, FourInputsAndEightOutputsFillBytesZeroToFiftyOneExactly) {
    PRESET rec;
    for (int i = 0; i < kPresetPorts; ++i) {
        rec.OutPort[i] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        rec.InPort[i] = 0xFF;
    }
    Block b{};
    ASSERT_TRUE(PackAvSetting(rec, 6, 8, 4, b.data()));
    // Eight records of six bytes end at byte 47. A non-zero check is enough here, since flags are
    // masked and would not come back as 0xFF.
    for (int i = 0; i < 48; ++i)
        EXPECT_NE(b[i], 0) << i;
    for (int i = 48; i < 52; ++i)
        EXPECT_EQ(b[i], 0x07) << i;
    for (int i = 52; i < kAvSettingBufferSize; ++i)
        ASSERT_EQ(b[i], 0) << i;
}

// The first argument of ComposePS gives the direction: 1 unpacks the block into the previous
// record and copies that to the edited one, 0 packs the edited record and copies it to the
// previous one. Either way the two records end up equal, so no edit is pending afterwards.
TEST(ComposePS, UnpackFillsPreviousThenEditedAndPackMakesPreviousTheEdited) {
    Block b{};
    b[1] = 0x08; // output 1 carries input 4
    PRESET prev, tmp;
    tmp.OutPort[3].bVolume = 9; // an edit that the read replaces
    ComposePS(1, b.data(), 2, 8, 8, prev, tmp);
    EXPECT_EQ(prev.OutPort[0].wInMaskB, 0x08);
    EXPECT_EQ(tmp, prev);

    tmp.OutPort[0].wInMaskA = tmp.OutPort[0].wInMaskB = 0x02;
    Block out{};
    ComposePS(0, out.data(), 2, 8, 8, prev, tmp);
    EXPECT_EQ(prev, tmp);
    EXPECT_EQ(out[1], 0x02);
}

TEST(ComposePS, AFormatThePageDoesNotHandleConvertsNothing) {
    // Bit n of the mask admits format n, so this value, 0x05, admits 0 and 2. Formats 8 and 255
    // check numbers outside the table too; 255 is also too large to be a shift count for a 32-bit
    // mask.
    const uint32_t matrixFormats = (1u << 0) | (1u << 2);
    for (uint8_t format : {uint8_t{6}, uint8_t{7}, uint8_t{8}, uint8_t{255}}) {
        Block b;
        b.fill(0x11);
        PRESET prev, tmp;
        ComposePS(1, b.data(), format, 8, 4, prev, tmp, matrixFormats);
        EXPECT_EQ(prev, PRESET{}) << int(format);
        EXPECT_EQ(tmp, PRESET{}) << int(format);

        tmp = Distinct();
        Block out{};
        ComposePS(0, out.data(), format, 8, 4, prev, tmp, matrixFormats);
        // The previous record still takes the edits when the format is refused. Equal records
        // therefore do not prove that anything was packed; only the untouched block shows that.
        EXPECT_EQ(prev, tmp) << int(format);
        EXPECT_EQ(out, Block{}) << int(format);
    }
}

struct TrailerCase {
    int byte;
    uint8_t value;
    const char* field;
    // A plain function pointer, which lambdas without captures convert to, so each row can read a
    // different member and compare it as int.
    int (*read)(const CDeviceSession&);
    int expected;
};

class TrailerTable : public ::testing::TestWithParam<TrailerCase> {};

TEST_P(TrailerTable, EachByteLandsInItsField) {
    const TrailerCase c = GetParam();
    // All other bytes are zero, so a field with the expected value can only have got it from the
    // byte under test.
    uint8_t trailer[kAvTrailerSize] = {};
    trailer[c.byte] = c.value;
    CDeviceSession s;
    s.UnpackTrailer(trailer);
    EXPECT_EQ(c.read(s), c.expected) << c.field;
    // Besides the decoded fields, the session keeps the raw bytes: the first 32 in m_DeviceStatus
    // and the rest in m_DeviceCounts, so trailer byte 41 is m_DeviceCounts[9].
    if (c.byte < 32)
        EXPECT_EQ(s.m_DeviceStatus[c.byte], c.value);
    else
        EXPECT_EQ(s.m_DeviceCounts[c.byte - 32], c.value);
}

// The signal masks join two bytes each. The input bytes are neighbours, 34 and 35, but the output
// bytes are 36 and 40. The second byte is shifted up by eight, so 0x80 in byte 35 gives 0x8000.
// For the schedule in byte 3 only the low nibble counts: 0xF2 gives 2.
INSTANTIATE_TEST_SUITE_P(
    Bytes, TrailerTable,
    ::testing::Values(
        TrailerCase{2, 5, "power-on preset",
                    [](const CDeviceSession& s) { return int(s.m_bPowerOnPreset); }, 5},
        TrailerCase{3, 0xF2, "powered-on schedule (low nibble)",
                    [](const CDeviceSession& s) { return int(s.m_bPowerOnSchedule); }, 2},
        TrailerCase{4, 0x05, "schedule enable mask",
                    [](const CDeviceSession& s) { return int(s.m_bScheduleEnableMask); }, 5},
        TrailerCase{32, 4, "schedules",
                    [](const CDeviceSession& s) { return int(s.m_bScheduleCount); }, 4},
        TrailerCase{33, 16, "presets",
                    [](const CDeviceSession& s) { return int(s.m_bPresetCount); }, 16},
        TrailerCase{34, 0x81, "input signals 1-8",
                    [](const CDeviceSession& s) { return s.m_dwInputSignalMask; }, 0x81},
        TrailerCase{35, 0x80, "input signals 9-16",
                    [](const CDeviceSession& s) { return s.m_dwInputSignalMask; }, 0x8000},
        TrailerCase{36, 0x03, "output signals 1-8",
                    [](const CDeviceSession& s) { return s.m_dwOutputSignalMask; }, 0x03},
        TrailerCase{40, 0x01, "output signals 9-16",
                    [](const CDeviceSession& s) { return s.m_dwOutputSignalMask; }, 0x0100},
        TrailerCase{41, 0x0F, "routing method byte kept",
                    [](const CDeviceSession& s) { return int(s.m_DeviceCounts[9]); }, 0x0F}),
    [](const auto& info) { return orvtest::CaseName(info.param.field); });

} // namespace
} // namespace orv
