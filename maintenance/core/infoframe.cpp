/*
 * Turns captured InfoFrame registers into lines of trace text. Both trace functions first list the
 * raw bytes and their sum, and decode the fields only when the sum is 0, so a damaged capture
 * still shows what was read. The AVI register holds the packet with its header, while the audio
 * register lacks type and length, which its sum adds as constants. No state is kept between calls;
 * the lines are returned in the order in which they are to appear.
 */
#include "maintenance/core/infoframe.h"

#include "link/byteorder.h"
#include "link/common.h"

namespace orv {

namespace {

const char* const kSeparator = " ============================\r\n";

// address is the register's own and stays the same on each line; the byte's position in the
// register is j.
void TraceBytes(std::vector<std::string>& out, uint8_t address, const uint8_t* bytes, int n) {
    for (int j = 0; j < n; ++j)
        out.push_back(FormatText(" > Address:%X, Byte:%X = %X\r\n", address, j, bytes[j]));
}

} // namespace

int AviInfoFrameSum(const uint8_t bytes[kAviRegisterBytes]) {
    // The 4 stands for type, version, length and checksum. A stated length of 13 covers 17 bytes;
    // 27 is the greatest that fits, since 4 + 27 = 31.
    const int covered = 4 + bytes[2];
    // The length comes from the captured data, so it is tested before the sum; a larger one would
    // make Sum8 read past the register.
    if (covered > kAviRegisterBytes)
        return -1;
    return Sum8(bytes, static_cast<uint16_t>(covered));
}

// Checks neither type, version nor sum, so a caller should have done that first, as
// AviInfoFrameTrace does. It reads bytes 4 to 16 at most, which lie inside the register whatever
// length the frame states.
std::vector<std::string> DecodeAviFields(const uint8_t b[kAviRegisterBytes]) {
    // Each of these tables has an entry for all four values of its 2-bit field, so the shifted and
    // masked values below need no range check. A shorter table would be read past its end.
    static const char* const kY[4] = {" * RGB\r\n", " * YCbCr 422\r\n", " * YCbCr 444\r\n",
                                      " * Other\r\n"};
    static const char* const kB[4] = {" * no Bar Info\r\n", " * Vert. Bar Info Valid\r\n",
                                      " * Hor. Bar Info Valid\r\n",
                                      " * Vert. and Hor. Bar Info Valid\r\n"};
    static const char* const kS[4] = {
        " * Scan Info.: No data \r\n",
        " * Scan Info.: Composed for an overscanned display, where some active pixels and lines "
        "at the edges are not displayed\r\n",
        " * Scan Info.: Composed for an underscanned display, where all active pixels & lines are "
        "displayed, with or without a border.\r\n",
        " * Scan Info.: Future\r\n"};
    static const char* const kM[4] = {
        " * Picture Aspect Ratio: no data\r\n", " * Picture Aspect Ratio: 4:3 \r\n",
        " * Picture Aspect Ratio: 16:9\r\n", " * Picture Aspect Ratio: Future \r\n"};
    static const char* const kCn[4] = {
        " * IT Content Type: Graphics\r\n", " * IT Content Type: Photo\r\n",
        " * IT Content Type: Cinema\r\n", " * IT Content Type: Game\r\n"};
    static const char* const kQ[4] = {
        " * RGB Quantization Range: Default (depends on video format)\r\n",
        " * RGB Quantization Range: Limited range\r\n", " * RGB Quantization Range: Full range\r\n",
        " * RGB Quantization Range: Reserved\r\n"};
    static const char* const kSc[4] = {
        " * No Known non-uniform Scaling\r\n", " * Picture has been scaled horizontally\r\n",
        " * Picture has been scaled vertically\r\n",
        " * Picture has been scaled horizontally and vertically\r\n"};
    static const char* const kYq[4] = {" * YCC Quantization Range: Limitted Range\r\n",
                                       " * YCC Quantization Range: Full Range\r\n",
                                       " * YCC Quantization Range: Reserved\r\n",
                                       " * YCC Quantization Range: Reserved\r\n"};

    std::vector<std::string> out;
    const uint8_t pb1 = b[4], pb2 = b[5], pb3 = b[6], pb4 = b[7], pb5 = b[8];
    // With PB1 = 0x52, bits 6-5 give 2 (YCbCr 444), bits 3-2 give 0 (no bar info) and bits 1-0
    // give 2 (underscanned).
    out.push_back(kY[(pb1 >> 5) & 3]);
    const int bars = (pb1 >> 2) & 3;
    out.push_back(kB[bars]);
    out.push_back(kS[pb1 & 3]);

    // The top two bits of PB2 choose the colorimetry. With PB2 = 0xA8 they are 2 (ITU 709), the
    // next two are 2 (16:9) and the low four are 8 (same as picture).
    switch (pb2 >> 6) {
    case 0:
        out.push_back(" * Colorimetry: no data\r\n");
        break;
    case 1:
        out.push_back(" * Colorimetry: ITU 601\r\n");
        break;
    case 2:
        out.push_back(" * Colorimetry: ITU 709\r\n");
        break;
    // The value 3 points to the extended field in bits 6-4 of PB3, which is ignored for the other
    // values. PB2 = 0xC0 with PB3 = 0x10 gives xvYCC709.
    default:
        switch ((pb3 >> 4) & 7) {
        case 0:
            out.push_back(" * Colorimetry: xvYCC 601\r\n");
            break;
        case 1:
            out.push_back(" * Colorimetry: xvYCC709\r\n");
            break;
        default:
            out.push_back(" * Colorimetry: Future\r\n");
            break;
        }
        break;
    }
    out.push_back(kM[(pb2 >> 4) & 3]);

    // Bit 4 of PB1 tells whether the low four bits of PB2 mean anything; when it is clear they are
    // not looked at.
    if (!(pb1 & 0x10)) {
        out.push_back(" * Active Format Aspect Ratio: invalid\r\n");
    } else {
        switch (pb2 & 0x0F) {
        case 8:
            out.push_back(" * Active Format Aspect Ratio: Same as Picture Aspect Ratio\r\n");
            break;
        case 9:
            out.push_back(" * Active Format Aspect Ratio: 4:3 (center)\r\n");
            break;
        case 10:
            out.push_back(" * Active Format Aspect Ratio: 16:9 (center)\r\n");
            break;
        case 11:
            out.push_back(" * Active Format Aspect Ratio: 14:9 (center)\r\n");
            break;
        default:
            out.push_back(" * Active Format Aspect Ratio: Others\r\n");
            break;
        }
    }

    // The content type in PB5 counts only when bit 7 of PB3 is set; without that bit, a 0 there
    // would wrongly read as Graphics.
    if (pb3 & 0x80)
        out.push_back(kCn[(pb5 >> 4) & 3]);
    else
        out.push_back(" * IT Content: no \r\n");
    // PB3 = 0x88 has the IT bit set, gives 2 here (full range) and 0 for the scaling below.
    out.push_back(kQ[(pb3 >> 2) & 3]);
    out.push_back(kSc[pb3 & 3]);
    out.push_back(FormatText(" * VIC: %d\r\n", pb4 & 0x7F));
    out.push_back(kYq[pb5 >> 6]);
    // The field holds the repetitions beyond the first sending: 0 means none, and 1 is shown as
    // factor 2.
    if ((pb5 & 0x0F) == 0)
        out.push_back(" * Pixel Repetition Factor: no\r\n");
    else
        out.push_back(FormatText(" * Pixel Repetition Factor: %d\r\n", (pb5 & 0x0F) + 1));

    // Bar positions are 16 bits wide with the low byte first: 0x38 followed by 0x04 is 1080.
    auto le16 = [&](int first) { return int{Le16(b + first)}; };
    // PB6..PB13 are bytes 9..16.
    if (bars & 1) {
        out.push_back(FormatText(" * End of Top Bar,      Line no. = %d\r\n", le16(9)));
        out.push_back(FormatText(" * Start of Bottom Bar, Line no. = %d\r\n", le16(11)));
    }
    if (bars & 2) {
        out.push_back(FormatText(" * End of Left Bar,     Pixel = %d\r\n", le16(13)));
        out.push_back(FormatText(" * Start of Right Bar,  Pixel= %d\r\n", le16(15)));
    }
    return out;
}

std::vector<std::string> AviInfoFrameTrace(uint8_t address, const uint8_t b[kAviRegisterBytes]) {
    std::vector<std::string> out;
    TraceBytes(out, address, b, kAviRegisterBytes);
    const int sum = AviInfoFrameSum(b);
    // When the stated length does not fit, there is no proper sum, so the sum over the whole
    // register is shown. The test below still uses -1 and refuses the frame, even if the number
    // shown is 0.
    out.push_back(FormatText(" # bSum = %X\r\n", sum < 0 ? Sum8(b, kAviRegisterBytes) : sum));
    out.push_back(kSeparator);
    if (b[0] != kAviInfoFrameType || sum != 0) {
        out.push_back("Error: invalid checksum or header\r\n");
        return out;
    }
    out.push_back(FormatText(" * AVI InfoFrame Version = %d, Size = %d\r\n", b[1], b[2]));
    // The field layout is known here for version 2 alone; other versions get their version and
    // size line and nothing more.
    if (b[1] == 2) {
        std::vector<std::string> fields = DecodeAviFields(b);
        out.insert(out.end(), fields.begin(), fields.end());
    }
    out.push_back(kSeparator);
    return out;
}

uint8_t AdoInfoFrameSum(const uint8_t bytes[kAdoRegisterBytes]) {
    // 0x84 + 0x0A is 0x8E, so the seven register bytes must add up to 0x72 for a sum of 0. Version
    // 1, checksum 0x70, PB1 = 1 and zeros after it do so.
    return static_cast<uint8_t>(kAdoInfoFrameType + kAdoInfoFrameLength +
                                Sum8(bytes, kAdoRegisterBytes));
}

std::vector<std::string> AdoInfoFrameTrace(uint8_t address, const uint8_t b[kAdoRegisterBytes]) {
    static const char* const kChannels[8] = {
        "Refer to Stream", "2ch", "3ch", "4ch", "5ch", "6ch", "7ch", "8ch"};
    static const char* const kFormats[16] = {"Refer to Stream Header",
                                             "IEC 60958 PCM [30, 31]",
                                             "AC-3 ",
                                             "MPEG1 (Layers 1 & 2) ",
                                             "MP3 (MPEG1 Layer 3) ",
                                             "MPEG2 (multichannel) ",
                                             "AAC ",
                                             "DTS ",
                                             "ATRAC",
                                             "One Bit Audio",
                                             "Dolby Di,gital +",
                                             "DTS-HD",
                                             "MAT (MLP)",
                                             "DST",
                                             "WMA Pro",
                                             "Reserved"};
    static const char* const kSizes[4] = {"Refer to Stream header", "16 bit", "20 bit", "24 bit"};
    static const char* const kRates[8] = {"Refer to Stream Header",
                                          "32 kHz ",
                                          "44.1 kHz (CD) ",
                                          "48 kHz",
                                          "88.2 kHz",
                                          "96 kHz",
                                          "176.4 kHz",
                                          "192 kHz"};
    std::vector<std::string> out;
    out.push_back("\r\n");
    TraceBytes(out, address, b, kAdoRegisterBytes);
    const uint8_t sum = AdoInfoFrameSum(b);
    out.push_back(FormatText(" # bSum = %X\r\n", sum));
    out.push_back(kSeparator);
    // A bad sum ends the trace here without an error line; the printed bSum is what shows it.
    if (sum != 0)
        return out;
    out.push_back(FormatText(" * Audio InfoFrame Version = %d\r\n", b[0]));
    if (b[0] == 1) {
        // PB1 is byte 2, because version and checksum come first and the register has no type or
        // length. PB1 = 0x11 reads as 2ch and PCM; PB2 = 0x0D as 16 bit and 48 kHz.
        const uint8_t pb1 = b[2], pb2 = b[3];
        out.push_back(FormatText(" * Audio channels = %s\r\n", kChannels[pb1 & 7]));
        out.push_back(FormatText(" * Audio format = %s\r\n", kFormats[pb1 >> 4]));
        out.push_back(FormatText(" * Audio sample size = %s\r\n", kSizes[pb2 & 3]));
        out.push_back(FormatText(" * Audio sample rate = %s\r\n", kRates[(pb2 >> 2) & 7]));
    }
    return out;
}

} // namespace orv
