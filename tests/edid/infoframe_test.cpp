// InfoFrame decoding on fixed register contents: every field of the AVI InfoFrame, the checks
// of its header and checksum, and the audio InfoFrame.
#include "maintenance/core/infoframe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace orv {
namespace {

using Lines = std::vector<std::string>;

// An AVI InfoFrame of 13 data bytes in the 31-byte register, sealed; the bytes after the frame
// are left as the chip has them (not part of the checksum).
struct AviRegister {
    // The tests index this array by register offset: b[0] to b[2] hold type, version and length,
    // b[3] the checksum, and data byte PBn sits at b[3 + n], so PB13 is b[16].
    uint8_t b[kAviRegisterBytes];
    // The list starts at PB1 and may be short: it is padded with zeros to 13 bytes, so a test
    // names just the bytes it cares about. A longer list would be cut to 13.
    explicit AviRegister(std::vector<uint8_t> pb) {
        // The filler is not zero, so a sum or a decoder that ran past the stated length would give
        // a different result and be noticed.
        std::memset(b, 0x55, sizeof b);
        b[0] = 0x82;
        b[1] = 2;
        b[2] = 13;
        pb.resize(13, 0);
        std::copy(pb.begin(), pb.end(), b + 4);
        Seal();
    }
    // Makes the header and data add up to 0 modulo 256. It must be called again after a test
    // changes a covered byte, unless the test wants a bad checksum. For all-zero data the bytes
    // add up to 0x82 + 0x02 + 0x0D = 0x91, so the checksum becomes 0x6F.
    void Seal() {
        // The old checksum is cleared first; otherwise it would be counted in its own replacement
        // when an already sealed frame is sealed again.
        b[3] = 0;
        uint8_t sum = 0;
        // With a length of 13 this adds b[0] to b[16]. The length must be at most 27 here, since 4
        // + 27 fills the 31 bytes of the register.
        for (int i = 0; i < 4 + b[2]; ++i)
            sum = static_cast<uint8_t>(sum + b[i]);
        // The unsigned subtraction wraps, which gives the two's complement of the sum; a sum of 0
        // gives a checksum of 0.
        b[3] = static_cast<uint8_t>(0u - sum);
    }
};

// Compares whole lines, so the expected text must include the leading blank and the closing
// "\r\n".
bool Has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(InfoFrame, AviFrameDecodesEveryFieldInOrder) {
    // PB1 0x5E is binary 0101 1110: colour format 2 (444), active format present, both bar bits,
    // scan 2. PB2 0xA8 gives colorimetry 2, aspect 2 and active format 8. PB3 0x88 sets the IT
    // content bit and quantization 2. PB5 0x70 gives YCC range 1 and content type 3. The bars are
    // low byte first: 0x2C, 0x01 is 0x012C = 300, and 0x80, 0x07 is 0x0780 = 1920.
    const AviRegister reg(
        {0x5E, 0xA8, 0x88, 0x10, 0x70, 0x2C, 0x01, 0x0C, 0x04, 0x00, 0x00, 0x80, 0x07});
    const Lines lines = AviInfoFrameTrace(0x2D, reg.b);
    // One line per register byte, then the sum and a ruler, then 18 decoded lines: the version, 12
    // fields, 4 bars and a closing ruler.
    ASSERT_EQ(lines.size(), 31u + 2u + 18u);
    EXPECT_EQ(lines[0], " > Address:2D, Byte:0 = 82\r\n");
    // The dump covers the whole register, so its last line shows the filler byte behind the frame.
    EXPECT_EQ(lines[30], " > Address:2D, Byte:1E = 55\r\n");
    EXPECT_EQ(lines[31], " # bSum = 0\r\n");
    EXPECT_EQ(lines[32], " ============================\r\n");
    const Lines decoded(lines.begin() + 33, lines.end());
    // Comparing the whole list fixes the order of the lines as well as their text.
    EXPECT_EQ(decoded,
              (Lines{
                  " * AVI InfoFrame Version = 2, Size = 13\r\n",
                  " * YCbCr 444\r\n",
                  " * Vert. and Hor. Bar Info Valid\r\n",
                  " * Scan Info.: Composed for an underscanned display, where all active pixels "
                  "& lines are displayed, with or without a border.\r\n",
                  " * Colorimetry: ITU 709\r\n",
                  " * Picture Aspect Ratio: 16:9\r\n",
                  " * Active Format Aspect Ratio: Same as Picture Aspect Ratio\r\n",
                  " * IT Content Type: Game\r\n",
                  " * RGB Quantization Range: Full range\r\n",
                  " * No Known non-uniform Scaling\r\n",
                  " * VIC: 16\r\n",
                  " * YCC Quantization Range: Full Range\r\n",
                  " * Pixel Repetition Factor: no\r\n",
                  " * End of Top Bar,      Line no. = 300\r\n",
                  " * Start of Bottom Bar, Line no. = 1036\r\n",
                  " * End of Left Bar,     Pixel = 0\r\n",
                  " * Start of Right Bar,  Pixel= 1920\r\n",
                  " ============================\r\n",
              }));
}

// One register content and one line it must produce. Bytes left out of pb are zero, so they decode
// to the zero meaning of their fields.
struct FieldCase {
    // Used as the test's name suffix, so it must be unique within the list and consist of letters
    // and digits.
    const char* name;
    std::vector<uint8_t> pb; // PB1..
    const char* line;
};

class AviFieldTest : public ::testing::TestWithParam<FieldCase> {};

// Calls the field decoder directly, without the trace's dump and header check. The line may stand
// anywhere in the result; the full-frame test above covers the order.
TEST_P(AviFieldTest, ShowsTheField) {
    const AviRegister reg(GetParam().pb);
    EXPECT_TRUE(Has(DecodeAviFields(reg.b), GetParam().line)) << GetParam().line;
}

// Several cases depend on two bytes. Colorimetry 3 (PB2 0xC0) hands the choice to bits 4 to 6 of
// PB3: 0x00 is xvYCC 601, 0x10 is xvYCC709, 0x20 is Future. An active format of 9 counts only with
// bit 0x10 of PB1 set, else it is invalid. The content type in PB5 is shown when bit 0x80 of PB3
// is set. Single fields have their own twists: VIC 0x84 loses its top bit and reads 4, and a
// repetition value of 1 is shown as the factor 2.
INSTANTIATE_TEST_SUITE_P(
    InfoFrame, AviFieldTest,
    ::testing::Values(
        FieldCase{"Rgb", {0x00}, " * RGB\r\n"}, FieldCase{"Ycbcr422", {0x20}, " * YCbCr 422\r\n"},
        FieldCase{"OtherY", {0x60}, " * Other\r\n"},
        FieldCase{"NoBars", {0x00}, " * no Bar Info\r\n"},
        FieldCase{"HorizontalBars", {0x08}, " * Hor. Bar Info Valid\r\n"},
        FieldCase{"Overscan",
                  {0x01},
                  " * Scan Info.: Composed for an overscanned display, where "
                  "some active pixels and lines at the edges are not "
                  "displayed\r\n"},
        FieldCase{"ScanFuture", {0x03}, " * Scan Info.: Future\r\n"},
        FieldCase{"NoColorimetry", {0x00, 0x00}, " * Colorimetry: no data\r\n"},
        FieldCase{"Itu601", {0x00, 0x40}, " * Colorimetry: ITU 601\r\n"},
        FieldCase{"XvYcc601", {0x00, 0xC0, 0x00}, " * Colorimetry: xvYCC 601\r\n"},
        FieldCase{"XvYcc709", {0x00, 0xC0, 0x10}, " * Colorimetry: xvYCC709\r\n"},
        FieldCase{"ExtendedFuture", {0x00, 0xC0, 0x20}, " * Colorimetry: Future\r\n"},
        FieldCase{"Aspect43", {0x00, 0x10}, " * Picture Aspect Ratio: 4:3 \r\n"},
        FieldCase{"AspectFuture", {0x00, 0x30}, " * Picture Aspect Ratio: Future \r\n"},
        FieldCase{"ActiveFormatInvalidWithoutA0",
                  {0x00, 0x09},
                  " * Active Format Aspect Ratio: invalid\r\n"},
        FieldCase{
            "ActiveFormat43", {0x10, 0x09}, " * Active Format Aspect Ratio: 4:3 (center)\r\n"},
        FieldCase{
            "ActiveFormat169", {0x10, 0x0A}, " * Active Format Aspect Ratio: 16:9 (center)\r\n"},
        FieldCase{
            "ActiveFormat149", {0x10, 0x0B}, " * Active Format Aspect Ratio: 14:9 (center)\r\n"},
        FieldCase{"ActiveFormatOthers", {0x10, 0x0F}, " * Active Format Aspect Ratio: Others\r\n"},
        FieldCase{"NoItContent", {0x00, 0x00, 0x00}, " * IT Content: no \r\n"},
        FieldCase{"ItGraphics", {0x00, 0x00, 0x80, 0x00, 0x00}, " * IT Content Type: Graphics\r\n"},
        FieldCase{"ItCinema", {0x00, 0x00, 0x80, 0x00, 0x20}, " * IT Content Type: Cinema\r\n"},
        FieldCase{"QuantDefault",
                  {0x00, 0x00, 0x00},
                  " * RGB Quantization Range: Default (depends on video format)\r\n"},
        FieldCase{
            "QuantLimited", {0x00, 0x00, 0x04}, " * RGB Quantization Range: Limited range\r\n"},
        FieldCase{"QuantReserved", {0x00, 0x00, 0x0C}, " * RGB Quantization Range: Reserved\r\n"},
        FieldCase{"ScaledBoth",
                  {0x00, 0x00, 0x03},
                  " * Picture has been scaled horizontally and vertically\r\n"},
        FieldCase{"VicIgnoresBit7", {0x00, 0x00, 0x00, 0x84}, " * VIC: 4\r\n"},
        FieldCase{"YccLimited",
                  {0x00, 0x00, 0x00, 0x00, 0x00},
                  " * YCC Quantization Range: Limitted Range\r\n"},
        FieldCase{"YccReserved",
                  {0x00, 0x00, 0x00, 0x00, 0xC0},
                  " * YCC Quantization Range: Reserved\r\n"},
        FieldCase{
            "PixelRepetition", {0x00, 0x00, 0x00, 0x00, 0x01}, " * Pixel Repetition Factor: 2\r\n"},
        FieldCase{"LeftRightBarsOnly",
                  {0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x00, 0x70, 0x07},
                  " * End of Left Bar,     Pixel = 16\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Bit 0x04 of PB1 announces the top and bottom bars and bit 0x08 the left and right ones. Bar
// bytes without their bit are ignored, even when they are not zero.
TEST(InfoFrame, AviBarsFollowTheirValidBits) {
    const Lines vertical = DecodeAviFields(AviRegister({0x04, 0, 0, 0, 0, 0x2C, 0x01}).b);
    EXPECT_TRUE(Has(vertical, " * End of Top Bar,      Line no. = 300\r\n"));
    EXPECT_FALSE(Has(vertical, " * End of Left Bar,     Pixel = 0\r\n"));
    const Lines none = DecodeAviFields(AviRegister({0x00, 0, 0, 0, 0, 0x2C, 0x01}).b);
    // The 12 lines are the fields from colour format to pixel repetition. The version line and the
    // ruler come from the trace, so they are not counted here.
    EXPECT_EQ(none.size(), 12u);
}

TEST(InfoFrame, AviChecksumCoversTheStatedLengthOnly) {
    AviRegister reg({0x00});
    EXPECT_EQ(AviInfoFrameSum(reg.b), 0);
    // The frame ends at b[16], so b[20] is filler.
    reg.b[20] ^= 0xFF; // beyond the frame: not counted
    EXPECT_EQ(AviInfoFrameSum(reg.b), 0);
    EXPECT_EQ(AviInfoFrameTrace(0x2D, reg.b).back(), " ============================\r\n");

    // PB13 goes from 0 to 1 without a new seal, so the sum becomes 1 and the trace ends in the
    // error line instead of the ruler.
    reg.b[16] ^= 0x01; // PB13
    Lines lines = AviInfoFrameTrace(0x2D, reg.b);
    EXPECT_EQ(lines.back(), "Error: invalid checksum or header\r\n");

    AviRegister wrongType({0x00});
    wrongType.b[0] = 0x84;
    // Sealed again so that the checksum is right and the type byte alone causes the refusal.
    wrongType.Seal();
    EXPECT_EQ(AviInfoFrameTrace(0x2D, wrongType.b).back(), "Error: invalid checksum or header\r\n");

    // A stated length that does not fit in the register is refused, whatever the bytes sum to.
    AviRegister tooLong({0x00});
    // 4 + 28 = 32 bytes is one more than the register holds. The frame is not sealed again,
    // because Seal() would then index past the array.
    tooLong.b[2] = 28;
    // A byte sum lies between 0 and 255, so -1 cannot be mistaken for one.
    EXPECT_EQ(AviInfoFrameSum(tooLong.b), -1);
    EXPECT_EQ(AviInfoFrameTrace(0x2D, tooLong.b).back(), "Error: invalid checksum or header\r\n");
}

TEST(InfoFrame, AviOtherVersionsShowOnlyTheHeader) {
    // 0x40 would decode as YCbCr 444; the count of lines below shows that no field is decoded for
    // version 3.
    AviRegister reg({0x40});
    reg.b[1] = 3;
    reg.Seal();
    const Lines lines = AviInfoFrameTrace(0x2D, reg.b);
    ASSERT_EQ(lines.size(), 31u + 2u + 2u);
    EXPECT_EQ(lines[33], " * AVI InfoFrame Version = 3, Size = 13\r\n");
}

TEST(InfoFrame, AudioFrameDecodes) {
    // Byte 2, 0x11, holds format 1 and channel code 1, shown as 2 channels. Byte 3, 0x0D, holds
    // rate code 3 (48 kHz) and size code 1 (16 bit). The register has no type or length byte: its
    // bytes add up to 0x72, and the sum reaches 0 through the 0x84 and 0x0A of the audio InfoFrame
    // header.
    const uint8_t reg[kAdoRegisterBytes] = {0x01, 0x53, 0x11, 0x0D, 0x00, 0x00, 0x00};
    const Lines lines = AdoInfoFrameTrace(0x2B, reg);
    EXPECT_EQ(lines.front(), "\r\n");
    EXPECT_EQ(lines[1], " > Address:2B, Byte:0 = 1\r\n");
    EXPECT_EQ(lines[8], " # bSum = 0\r\n");
    EXPECT_EQ(Lines(lines.begin() + 9, lines.end()),
              (Lines{" ============================\r\n", " * Audio InfoFrame Version = 1\r\n",
                     " * Audio channels = 2ch\r\n", " * Audio format = IEC 60958 PCM [30, 31]\r\n",
                     " * Audio sample size = 16 bit\r\n", " * Audio sample rate = 48 kHz\r\n"}));

    // 0xA7 is format 10 with channel code 7, and 0x1F is rate code 7 with size code 3. The
    // checksum byte stays 0 so that the sum of the rest can be taken first.
    const uint8_t multi[kAdoRegisterBytes] = {0x01, 0x00, 0xA7, 0x1F, 0x00, 0x00, 0x00};
    uint8_t sealed[kAdoRegisterBytes];
    std::memcpy(sealed, multi, sizeof sealed);
    // The sum of the unsealed frame is 0x55, header included, so the checksum becomes 0xAB.
    sealed[1] = static_cast<uint8_t>(0u - AdoInfoFrameSum(multi));
    const Lines dd = AdoInfoFrameTrace(0x2B, sealed);
    EXPECT_TRUE(Has(dd, " * Audio channels = 8ch\r\n"));
    EXPECT_TRUE(Has(dd, " * Audio format = Dolby Di,gital +\r\n"));
    EXPECT_TRUE(Has(dd, " * Audio sample size = 24 bit\r\n"));
    EXPECT_TRUE(Has(dd, " * Audio sample rate = 192 kHz\r\n"));

    uint8_t broken[kAdoRegisterBytes];
    std::memcpy(broken, reg, sizeof broken);
    // A byte no field is shown from still counts in the checksum. The audio trace then stops at
    // the ruler, without an error line like the one of the AVI trace.
    broken[4] = 0x13;
    const Lines bad = AdoInfoFrameTrace(0x2B, broken);
    EXPECT_EQ(bad.back(), " ============================\r\n");
    EXPECT_FALSE(Has(bad, " * Audio InfoFrame Version = 1\r\n"));
}

} // namespace
} // namespace orv
