// The EDID builder: the golden EDIDs and blocks for the resolution indexes and option sets that
// matter, the maximum resolution it reads back and the preferred timings it picks.
#include "maintenance/core/edidbuild.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace orv {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies n bytes starting at from into a vector, so that gtest compares and prints them as a
// whole. Nothing checks the range: from + n must stay within the buffer behind edid.
Bytes Slice(const uint8_t* edid, int from, int n) {
    return Bytes(edid + from, edid + from + n);
}

// Adds modulo 256. An EDID block is intact when its 128 bytes, checksum included, add up to 0.
uint8_t Sum(const uint8_t* b, int n) {
    uint8_t s = 0;
    for (int i = 0; i < n; ++i)
        s = static_cast<uint8_t>(s + b[i]);
    return s;
}

// LPCM, 2 channels, 16/20/24-bit, 32/44.1/48 kHz; speaker block with FL/FR; HDMI.
EdidOpts DefaultHdmi() {
    EdidOpts o;
    // Each audio entry takes three bytes. In the first, the low nibble is the format and the high
    // nibble the channel count, so 0x21 is format 1 with 2 channels.
    o.bytes[0] = 0x21;
    // Bits 0 to 2 hold the sample sizes and bits 3 to 5 the rates 32, 44.1 and 48 kHz. The higher
    // rates continue in bits 6 and 7 and in the entry's third byte.
    o.bytes[1] = 0x3F;
    // Bit 0 switches the speaker block on; 0x40 comes out as the FL/FR bit, 0x01, in that block.
    o.bytes[22] = 0x41;
    o.bytes[23] = kEdidFlagHdmi;
    return o;
}

struct Built {
    // Block 0 fills bytes 0 to 127 and the extension bytes 128 to 255.
    uint8_t e[kEdidSize];
};
Built Build(int r, const EdidOpts& o) {
    Built b;
    // The filler makes a byte that the builder leaves unwritten stand out, where a zeroed buffer
    // could hide it behind an expected 0.
    std::memset(b.e, 0xEE, sizeof b.e);
    // ASSERT_EQ cannot be used in a function that returns a value, so after a refused build the
    // caller goes on with the filler bytes.
    EXPECT_EQ(EdidBuildCustomized(r, o, b.e), 1);
    return b;
}

TEST(EdidBuilder, Resolution1920x1080HdmiIsTheGoldenEdid) {
    const Built b = Build(9, DefaultHdmi());
    Bytes block0(g_EdidTemplate, g_EdidTemplate + 128);
    block0[10] = 0x32;
    block0[11] = 0x02;
    // Three bytes of established timings, then eight standard timings of two bytes each. For
    // example 0xA9 0x40 is (169 + 31) * 8 = 1600 wide at 4:3, so 1600x1200 at 60 Hz.
    const uint8_t timings[] = {0xFF, 0xFF, 0x80, 0xA9, 0x40, 0xB3, 0x00, 0x90, 0x40, 0x95,
                               0x00, 0x8B, 0xC0, 0x81, 0x80, 0x81, 0x00, 0x81, 0xC0};
    std::memcpy(block0.data() + 35, timings, sizeof timings);
    block0[127] = 0xE4;
    EXPECT_EQ(Slice(b.e, 0, 128), block0);

    // Byte 2, 0x24, is where the detailed timings start: 4 header bytes, 16 of video, 4 of audio,
    // 4 of speakers and 8 of vendor block make 36. Three timings of 18 bytes follow, up to byte
    // 89.
    const Bytes extension = {
        0x02, 0x03, 0x24, 0xC1, 0x4F, 0x90, 0x01, 0x04, 0x03, 0x85, 0x07, 0x02, 0x06, 0x11, 0x12,
        0x13, 0x14, 0x1D, 0x1E, 0x1F, 0x23, 0x09, 0x07, 0x07, 0x83, 0x01, 0x00, 0x00, 0x67, 0x03,
        0x0C, 0x00, 0x10, 0x00, 0x00, 0x2D, 0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40, 0x58,
        0x2C, 0x45, 0x00, 0x07, 0x24, 0x21, 0x00, 0x00, 0x1E, 0x01, 0x1D, 0x00, 0x72, 0x51, 0xD0,
        0x1E, 0x20, 0x6E, 0x28, 0x55, 0x00, 0xC4, 0x8E, 0x21, 0x00, 0x00, 0x1E, 0x8C, 0x0A, 0xD0,
        0x8A, 0x20, 0xE0, 0x2D, 0x10, 0x10, 0x3E, 0x96, 0x00, 0x13, 0x8E, 0x21, 0x00, 0x00, 0x18};
    Bytes expected = extension;
    expected.resize(128, 0);
    expected[127] = 0x13;
    EXPECT_EQ(Slice(b.e, 128, 128), expected);

    int w = 0, h = 0;
    EdidGetMaxResolution(b.e, &w, &h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    uint8_t rows[4];
    EdidSelectPreferredDtds(b.e, w, h, rows);
    // These are row numbers in g_EdidVicDtdRows, in the order the timings are written: 1920x1080,
    // 1280x720 and 720x480. 0xFF marks a place without a row.
    EXPECT_EQ(Bytes(rows, rows + 4), (Bytes{10, 0, 2, 0xFF}));
}

TEST(EdidBuilder, Resolution1024x768DviKeepsTheTemplateExtensionUnannounced) {
    EdidOpts dvi = DefaultHdmi();
    dvi.bytes[23] = 0;
    const Built b = Build(0, dvi);
    EXPECT_EQ(Slice(b.e, 35, 3), (Bytes{0xFF, 0xFE, 0x00}));
    // An unused standard timing is the pair 0x01 0x01. Only the first is used: (0x61 + 31) * 8 =
    // 1024 at 4:3 gives 768 lines.
    Bytes std(16, 0x01);
    std[0] = 0x61;
    std[1] = 0x40;
    EXPECT_EQ(Slice(b.e, 38, 16), std);
    EXPECT_EQ(Slice(b.e, 54, 18), Bytes(g_EdidDtd1024, g_EdidDtd1024 + 18));
    // The second descriptor repeats the first timing.
    EXPECT_EQ(Slice(b.e, 72, 18), Bytes(g_EdidDtd1024, g_EdidDtd1024 + 18));
    // The range limits descriptor: 55 to 65 Hz vertical, 30 to 55 kHz horizontal and a pixel clock
    // of up to 7 * 10 = 70 MHz.
    EXPECT_EQ(Slice(b.e, 90, 18), (Bytes{0x00, 0x00, 0x00, 0xFD, 0x00, 0x37, 0x41, 0x1E, 0x37, 0x07,
                                         0x00, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}));
    EXPECT_EQ(b.e[10], 0x32);
    EXPECT_EQ(b.e[11], 0x02);
    EXPECT_EQ(b.e[126], 0);
    EXPECT_EQ(b.e[127], 0xC9);
    EXPECT_EQ(Slice(b.e, 128, 128), Bytes(g_EdidTemplate + 128, g_EdidTemplate + 256));
}

TEST(EdidBuilder, Resolution1024x768HdmiOffersTheSmallFormats) {
    const Built b = Build(0, DefaultHdmi());
    // 0x45 is a video block of five codes. Bit 7 marks a native format, so 0x83 is code 3, native.
    EXPECT_EQ(Slice(b.e, 132, 6), (Bytes{0x45, 0x01, 0x83, 0x02, 0x11, 0x12}));
    int w = 0, h = 0;
    EdidGetMaxResolution(b.e, &w, &h);
    // The extension offers nothing wider than block 0.
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    uint8_t rows[4];
    EdidSelectPreferredDtds(b.e, 1024, 768, rows);
    EXPECT_EQ(Bytes(rows, rows + 4), (Bytes{2, 3, 0xFF, 0xFF}));
    // Byte 2 of the extension counts from the start of the extension, hence the 128.
    const int dtds = 128 + b.e[130];
    EXPECT_EQ(Slice(b.e, dtds, 18), Bytes(g_EdidVicDtdRows[2].dtd, g_EdidVicDtdRows[2].dtd + 18));
    EXPECT_EQ(Slice(b.e, dtds + 18, 18),
              Bytes(g_EdidVicDtdRows[3].dtd, g_EdidVicDtdRows[3].dtd + 18));
    // Only two rows were picked, so the third place stays zero, which is no timing.
    EXPECT_EQ(Slice(b.e, dtds + 36, 18), Bytes(18, 0));
}

TEST(EdidBuilder, Resolutions1440To1680MarkOnly720p50Native) {
    for (int r = 5; r <= 8; ++r) {
        SCOPED_TRACE(r);
        const Built b = Build(r, DefaultHdmi());
        // 0x93 is code 19, 720p50, with the native bit; the other ten codes have bit 7 clear.
        EXPECT_EQ(Slice(b.e, 132, 12),
                  (Bytes{0x4B, 0x01, 0x04, 0x03, 0x07, 0x02, 0x06, 0x11, 0x12, 0x93, 0x1D, 0x1E}));
        int w = 0, h = 0;
        EdidGetMaxResolution(b.e, &w, &h);
        uint8_t rows[4];
        EdidSelectPreferredDtds(b.e, w, h, rows);
        EXPECT_EQ(Bytes(rows, rows + 4), (Bytes{0, 2, 6, 0xFF}));
    }
}

// The vendor block as the builder writes it, found where the audio block ends.
Bytes VendorBlock(const Built& b) {
    // The low five bits of a block's first byte are its length without that byte. In the golden
    // EDID the steps are 132 + 16 = 148 for audio, 152 for speakers and 156 for the vendor block.
    // The audio step needs no test, because an empty audio block is written even without audio.
    int at = 132 + (b.e[132] & 0x1F) + 1;
    at += (b.e[at] & 0x1F) + 1; // audio
    if (b.e[at] == 0x83)
        at += 4; // speakers
    // The top three bits are the block's tag; 0x60 is tag 3, vendor-specific.
    EXPECT_EQ(b.e[at] & 0xE0, 0x60);
    return Slice(b.e, at, (b.e[at] & 0x1F) + 1);
}

struct VendorCase {
    const char* name;
    int r;
    // 0x04 is set in every case; 0x08 adds the 3D bit, 0x80, to the block and 0x01 the deep colour
    // bits, 0x38.
    uint8_t flags; // EdidOpts byte 23
    // The whole expected block with its first byte: 0x6D is tag 3 with 13 bytes following.
    Bytes block;
};

class VendorBlockTest : public ::testing::TestWithParam<VendorCase> {};

TEST_P(VendorBlockTest, CarriesDeepColourClock3DAndHdmiVics) {
    EdidOpts o = DefaultHdmi();
    o.bytes[23] = GetParam().flags;
    EXPECT_EQ(VendorBlock(Build(GetParam().r, o)), GetParam().block);
}

// The eighth byte is the highest TMDS clock in units of 5 MHz: 0x44 is 340 MHz and 0x2D is 225
// MHz. The HDMI format count sits in the top three bits of the eleventh byte, so 0x60 announces
// three codes and 0x80 four. Without such codes or 3D the block ends at the clock.
INSTANTIATE_TEST_SUITE_P(
    EdidBuilder, VendorBlockTest,
    ::testing::Values(
        VendorCase{"Uhd3840",
                   15,
                   0x04,
                   {0x6D, 0x03, 0x0C, 0x00, 0x10, 0x00, 0x00, 0x44, 0x20, 0x00, 0x60, 1, 2, 3}},
        VendorCase{"Uhd3840With3D",
                   15,
                   0x0C,
                   {0x6D, 0x03, 0x0C, 0x00, 0x10, 0x00, 0x00, 0x44, 0x20, 0x80, 0x60, 1, 2, 3}},
        VendorCase{"Uhd4096",
                   16,
                   0x04,
                   {0x6E, 0x03, 0x0C, 0x00, 0x10, 0x00, 0x00, 0x44, 0x20, 0x00, 0x80, 1, 2, 3, 4}},
        VendorCase{"FullHdWith3D",
                   9,
                   0x0C,
                   {0x6A, 0x03, 0x0C, 0x00, 0x10, 0x00, 0x00, 0x2D, 0x20, 0x80, 0x00}},
        VendorCase{
            "Qxga2048DeepColour", 12, 0x05, {0x67, 0x03, 0x0C, 0x00, 0x10, 0x00, 0x38, 0x2D}},
        VendorCase{"Wqhd2560Clock", 13, 0x04, {0x67, 0x03, 0x0C, 0x00, 0x10, 0x00, 0x00, 0x44}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EdidBuilder, UhdIndexesAnnounceTheirWidthThroughTheHdmiVics) {
    for (auto [r, width] : {std::pair{15, 3840}, std::pair{16, 4096}}) {
        const Built b = Build(r, DefaultHdmi());
        int w = 0, h = 0;
        EdidGetMaxResolution(b.e, &w, &h);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, 2160);
        // Block 0 keeps the 2560x1600 timing.
        EXPECT_EQ(Slice(b.e, 54, 18), Slice(g_EdidDtdByRes[14], 0, 18));
    }
}

TEST(EdidBuilder, WithoutAudioTheEmptyAudioBlockStandsAlone) {
    EdidOpts o = DefaultHdmi();
    o.bytes[0] = 0;
    const Built b = Build(9, o);
    // 0x20 is an audio block of length 0. The three bytes it lacks move the timings from offset
    // 0x24 to 0x21.
    EXPECT_EQ(Slice(b.e, 128, 26), (Bytes{0x02, 0x03, 0x21, 0xC1, 0x4F, 0x90, 0x01, 0x04, 0x03,
                                          0x85, 0x07, 0x02, 0x06, 0x11, 0x12, 0x13, 0x14, 0x1D,
                                          0x1E, 0x1F, 0x20, 0x83, 0x01, 0x00, 0x00, 0x67}));
    // Format code 15 is skipped like 0.
    o.bytes[3] = 0x2F;
    // Sizes and rates are set, so only the format code can be why the entry is dropped.
    o.bytes[4] = 0xFF;
    const Built b15 = Build(9, o);
    EXPECT_EQ(Slice(b15.e, 0, 256), Slice(b.e, 0, 256));
}

TEST(EdidBuilder, AudioEntriesBecomeShortAudioDescriptors) {
    EdidOpts o = DefaultHdmi();
    o.bytes[0] = 0x81; // LPCM 8 channels, 24-bit only, 48 and 192 kHz
    o.bytes[1] = 0x21;
    o.bytes[2] = 0x02;
    o.bytes[3] = 0x62; // AC3 6 channels, 44.1 and 176.4 kHz
    o.bytes[4] = 0x10;
    o.bytes[5] = 0x01;
    o.bytes[6] = 0x29; // One Bit Audio 2 channels, 96 kHz
    o.bytes[7] = 0x80;
    o.bytes[9] = 0x07; // a damaged channel count (0) is taken as 2
    o.bytes[10] = 0x08;
    const Built b = Build(9, o);
    const int audio = 132 + (b.e[132] & 0x1F) + 1;
    // 0x2C announces 12 bytes, four descriptors of three. The first byte of each is format * 8 +
    // channels - 1: LPCM with 8 channels gives 0x0F, AC3 with 6 gives 0x15.
    EXPECT_EQ(Slice(b.e, audio, 13), (Bytes{0x2C, 0x0F, 0x44, 0x04, 0x15, 0x22, 0x50, 0x49, 0x10,
                                            0x00, 0x39, 0x01, 0x50}));
}

TEST(EdidBuilder, SpeakerColourAndYCbCrOptions) {
    EdidOpts o = DefaultHdmi();
    o.bytes[21] = 0x03;
    o.bytes[22] = 0xFF;
    o.bytes[23] = kEdidFlagHdmi | kEdidFlagYCbCr;
    const Built b = Build(9, o);
    // 0xC1 of the default build plus 0x30, the bits for YCbCr 4:4:4 and 4:2:2.
    EXPECT_EQ(b.e[131], 0xF1);
    const int speakers = 132 + (b.e[132] & 0x1F) + 1 + 4;
    EXPECT_EQ(Slice(b.e, speakers, 4), (Bytes{0x83, 0x7F, 0x00, 0x00}));
    // Skips the 4 bytes of the speaker block and the 8 of the vendor block, which has its short
    // form here.
    const int colorimetry = speakers + 4 + 8;
    EXPECT_EQ(Slice(b.e, colorimetry, 4), (Bytes{0xE3, 0x05, 0x03, 0x01}));
    EXPECT_EQ(b.e[130], colorimetry + 4 - 128);
    // No speaker block without its enable bit.
    o.bytes[22] = 0xFE;
    const Built none = Build(9, o);
    // The place where the speaker block stood now holds the vendor block.
    EXPECT_EQ(none.e[132 + 16 + 4] & 0xE0, 0x60);
}

TEST(EdidBuilder, EveryResolutionHasSoundChecksumsAndItsOwnTiming) {
    // The last two entries stay at 2560x1600, because indexes 15 and 16 show their real size only
    // in the extension.
    const int widths[kEdidResolutionCount] = {1024, 1280, 1280, 1366, 1400, 1440, 1600, 1600, 1680,
                                              1920, 1920, 1920, 2048, 2560, 2560, 2560, 2560};
    const int heights[kEdidResolutionCount] = {768,  800,  1024, 768,  1050, 900,  900,  1200, 1050,
                                               1080, 1200, 1440, 1152, 1440, 1600, 1600, 1600};
    for (int r = 0; r < kEdidResolutionCount; ++r) {
        SCOPED_TRACE(r);
        for (uint8_t flags : {0x00, 0x04, 0x0F}) {
            EdidOpts o = DefaultHdmi();
            o.bytes[23] = flags;
            const Built b = Build(r, o);
            EXPECT_EQ(Sum(b.e, 128), 0);
            EXPECT_EQ(b.e[126], flags & kEdidFlagHdmi ? 1 : 0);
            if (flags & kEdidFlagHdmi) {
                // Checked for HDMI only: a DVI build keeps the template's extension, whose sum is
                // not 0.
                EXPECT_EQ(Sum(b.e + 128, 128), 0);
                EXPECT_EQ(b.e[254], 0);
            }
            const uint8_t* dtd = b.e + 54;
            // The low eight bits of the width are in byte 2 and the high four in the upper half of
            // byte 4. For 1920, 0x71 and 0x80 give 0x700 | 0x80 = 0x780.
            EXPECT_EQ(((dtd[4] & 0xF0) << 4) | dtd[2], widths[r]);
            EXPECT_EQ(((dtd[7] & 0xF0) << 4) | dtd[5], heights[r]);
        }
    }
    // A refused index, on either side of the range, must return 0 and write nothing.
    uint8_t untouched[kEdidSize] = {};
    EXPECT_EQ(EdidBuildCustomized(17, DefaultHdmi(), untouched), 0);
    EXPECT_EQ(EdidBuildCustomized(-1, DefaultHdmi(), untouched), 0);
    EXPECT_EQ(Slice(untouched, 0, 256), Bytes(256, 0));
}

TEST(EdidBuilder, DamagedExtensionsEndTheBlockWalk) {
    uint8_t e[kEdidSize];
    std::memcpy(e, g_EdidTemplate, kEdidSize);
    // Blocks of the longest length that never match the tag, up to the end of the buffer.
    std::memset(e + 132, 0x1F, 124);
    e[130] = 127;
    EXPECT_EQ(EdidFindDataBlock(e, 0x40, 132), 0);
    EXPECT_FALSE(EdidHasVic(e, 16));
    EXPECT_EQ(EdidFindHdmiVicList(e), 0);
    int w = 0, h = 0;
    EdidGetMaxResolution(e, &w, &h);
    // Block 0 is still the template's, so a size comes from there.
    EXPECT_GT(w, 0);
    // A vendor block at the very end whose fields would lie past the buffer.
    std::memset(e + 128, 0, 128);
    e[130] = 127;
    e[132] = 0x3F; // audio, 31 bytes
    e[164] = 0x1F;
    e[196] = 0x1F;
    // Length 21 leads from 228 to exactly 250, where the vendor block starts.
    e[228] = 0x15;
    e[250] = 0x68; // vendor, 8 bytes: its flags byte would be at 258
    EXPECT_EQ(EdidFindDataBlock(e, 0x20, 132), 132);
    EXPECT_EQ(EdidFindDataBlock(e, 0x60, 132), 250);
    EXPECT_EQ(EdidFindHdmiVicList(e), 0);
    EdidGetMaxResolution(e, &w, &h);
    // A walk from 131 would read a 0 there, step to 132 and find the audio block, so the result 0
    // shows that a start before 132 is refused.
    EXPECT_EQ(EdidFindDataBlock(e, 0x20, 131), 0);
}

} // namespace
} // namespace orv
