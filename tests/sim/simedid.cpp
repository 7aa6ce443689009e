/*
 * Creates and keeps the EDIDs of a simulated device and serves reads, writes and the copy-all
 * command on them. Each input port has one EDID per bank and each monitor port has one, held in
 * the device's blobs and made on first use; an empty monitor blob stands for no display. Copy-all
 * picks a source from the monitors or the factory EDID and overwrites the selected inputs, leaving
 * the failed ports in the error status. Chain file lines and the connect, fail and refuse
 * functions set the conditions those commands then meet.
 */
#include "tests/sim/simedid.h"

#include "tests/sim/simcommands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace orvsim {

namespace {

constexpr uint8_t kEepromBit = 0x04;
constexpr uint8_t kInputCode = 0x08;
constexpr uint8_t kMonitorCode = 0x10;
constexpr uint8_t kBadParameter = 0x88;
constexpr uint8_t kNotCompleted = 0x95; // no display answered on the port

std::string Key(const char* prefix, int a) {
    char text[40];
    std::snprintf(text, sizeof text, "%s.%02X", prefix, a);
    return text;
}

// Sets the last byte so that the 128 bytes of the block sum to 0 modulo 256: a sum of 0x3C gives
// 0xC4. It must run after the last change to the block.
void Seal(std::vector<uint8_t>& e, int block) {
    uint8_t sum = 0;
    for (int i = 0; i < 127; ++i)
        sum = static_cast<uint8_t>(sum + e[128 * block + i]);
    e[128 * block + 127] = static_cast<uint8_t>(0u - sum);
}

int InputPorts(const SimDevice& d) {
    return d.descriptor[20];
}

uint32_t Le24(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
}

} // namespace

// Builds a base block and one extension of 128 bytes each. The display kind chooses the size,
// preferred timing and video formats; name and serial fill the text descriptors.
std::vector<uint8_t> SimMakeEdid(SimDisplay kind, const std::string& name, uint32_t serial) {
    std::vector<uint8_t> e(kSimEdidSize, 0);
    const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::memcpy(e.data(), header, 8);
    // An EDID maker ID packs three letters of five bits, A being 1. S, I, M are 19, 9, 13, which
    // gives 0x4D2D with the high byte first.
    e[8] = 0x4D; // "SIM"
    e[9] = 0x2D;
    e[10] = kind == SimDisplay::Uhd2160 ? 0x60 : 0x10; // product code
    e[11] = 0x21;
    // The serial number is in its own descriptor below (bytes 12..15 stay 0).
    e[16] = 1;  // week
    // The year is counted from 1990.
    e[17] = 34; // 2024
    e[18] = 1;  // version 1.3
    e[19] = 3;
    e[20] = 0x80;                                  // digital
    e[21] = kind == SimDisplay::Uhd2160 ? 60 : 52; // screen size in cm
    e[22] = kind == SimDisplay::Uhd2160 ? 34 : 29;
    // Gamma is stored as value times 100 minus 100, so 2.2 becomes 120.
    e[23] = 0x78; // gamma 2.2
    e[24] = 0x0E; // RGB colour, sRGB, preferred timing is native
    const uint8_t chroma[10] = {0xEE, 0x91, 0xA3, 0x54, 0x4C, 0x99, 0x26, 0x0F, 0x50, 0x54};
    std::memcpy(e.data() + 25, chroma, 10);
    e[35] = 0x21; // 640x480, 800x600 at 60 Hz
    e[36] = 0x08; // 1024x768 at 60 Hz
    e[37] = 0x00;
    // The first byte of a standard timing is width / 8 - 31: 0xD1 is 1920 and 0x81 is 1280. The
    // second holds the aspect ratio and rate, giving 1920x1080, 1280x720 and 1280x1024 at 60 Hz.
    // Pairs of 0x01 are unused slots.
    const uint8_t standard[16] = {0xD1, 0xC0, 0x81, 0xC0, 0x81, 0x80, 0x01, 0x01,
                                  0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
    std::memcpy(e.data() + 38, standard, 16);
    // 1920x1080p60 (148.5 MHz) and 3840x2160p30 (297 MHz), with the screen's size in mm.
    const uint8_t dtd1080[18] = {0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40, 0x58,
                                 0x2C, 0x45, 0x00, 0x08, 0x22, 0x21, 0x00, 0x00, 0x1E};
    // The first two bytes are the pixel clock in units of 10 kHz, low byte first: 0x7404 is 29700,
    // or 297 MHz.
    const uint8_t dtd2160[18] = {0x04, 0x74, 0x00, 0x30, 0xF2, 0x70, 0x5A, 0x80, 0xB0,
                                 0x58, 0x8A, 0x00, 0x58, 0x54, 0x21, 0x00, 0x00, 0x1E};
    std::memcpy(e.data() + 54, kind == SimDisplay::Uhd2160 ? dtd2160 : dtd1080, 18);
    // Range limits: 24-75 Hz, 15-135 kHz, 300 MHz.
    const uint8_t range[18] = {0x00, 0x00, 0x00, 0xFD, 0x00, 0x18, 0x4B, 0x0F, 0x87,
                               0x1E, 0x00, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
    std::memcpy(e.data() + 72, range, 18);
    uint8_t text[18] = {0x00, 0x00, 0x00, 0xFC, 0x00};
    std::memset(text + 5, ' ', 13);
    // Twelve characters leave room for the newline that ends the text within its 13 bytes. After a
    // shorter name the newline follows directly and spaces fill the rest.
    const std::string shown = name.substr(0, 12);
    std::memcpy(text + 5, shown.data(), shown.size());
    text[5 + shown.size()] = '\n';
    std::memcpy(e.data() + 90, text, 18);
    char number[16];
    // The remainder keeps the number to eight digits, which fill bytes 5 to 12 just before the
    // newline at 13. Serial 1 reads "00000001".
    std::snprintf(number, sizeof number, "%08u", serial % 100000000u);
    uint8_t serialText[18] = {0x00, 0x00, 0x00, 0xFF, 0x00};
    std::memset(serialText + 5, ' ', 13);
    std::memcpy(serialText + 5, number, 8);
    serialText[13] = '\n';
    std::memcpy(e.data() + 108, serialText, 18);
    // Announces the one extension block. It lies inside the checksummed area, so it is set before
    // sealing.
    e[126] = 1;
    Seal(e, 0);

    // CEA extension: video formats, LPCM audio, front speakers, the HDMI vendor block and a
    // video capability block.
    std::vector<uint8_t> blocks;
    // The first byte of a data block holds its type in the top three bits and its length in the
    // low five: 0x45 is a video block of five formats, 0x44 one of four.
    if (kind == SimDisplay::Uhd2160)
        blocks = {0x45, 0x5F, 0x10, 0x04, 0x03, 0x1F}; // 95 (2160p30), 16, 4, 3, 31
    else
        blocks = {0x44, 0x90, 0x04, 0x03, 0x1F}; // 16 native, 4, 3, 31
    const uint8_t rest[] = {
        0x23, 0x09, 0x07, 0x07,                         // LPCM 2 ch, 32-48 kHz, 16-24 bit
        0x83, 0x01, 0x00, 0x00,                         // FL/FR
        0x67, 0x03, 0x0C, 0x00, 0x10, 0x00, 0x00, 0x3C, // HDMI 1.0.0.0, 300 MHz
        0xE2, 0x00, 0xCA, // video capability: quantization selectable, IT and CE underscanned
    };
    blocks.insert(blocks.end(), std::begin(rest), std::end(rest));
    e[128] = 0x02;
    e[129] = 0x03;
    // Offset of the detailed timing within the extension, right after the data blocks. For 1080p
    // there are 5 + 19 bytes of blocks, so it is 28 and the timing starts at byte 156; for 2160p
    // it is 29.
    e[130] = static_cast<uint8_t>(4 + blocks.size());
    e[131] = 0xF1; // underscan, basic audio, YCbCr 4:4:4 and 4:2:2, one native DTD
    std::copy(blocks.begin(), blocks.end(), e.begin() + 132);
    std::memcpy(e.data() + 128 + e[130], kind == SimDisplay::Uhd2160 ? dtd2160 : dtd1080, 18);
    Seal(e, 1);
    return e;
}

std::vector<uint8_t> SimFactoryEdid() {
    return SimMakeEdid(SimDisplay::Hd1080, "SIM INPUT", 1);
}

bool SimIsEdidSpace(uint8_t cpu) {
    // The mask drops the EEPROM bit and the bank bits 5 and 6, so all banks match. 0x2C is input
    // EDID memory in bank 1, and 0x14 is monitor EDID memory.
    const uint8_t code = cpu & 0x1B;
    return (cpu & kEepromBit) && (code == kInputCode || code == kMonitorCode);
}

// Creates the factory EDID on first access. Bank 1, port 3 is kept as "edid.in.01.03", and bank
// numbers wrap at four.
std::vector<uint8_t>& SimInputEdid(SimDevice& d, int bank, int port) {
    const std::string key = Key("edid.in", bank & 3) + Key("", port);
    if (d.blobs.find(key) == d.blobs.end())
        d.blobs[key] = SimFactoryEdid();
    return d.blobs[key];
}

std::vector<uint8_t>& SimMonitorEdid(SimDevice& d, int port) {
    const std::string key = Key("edid.mon", port);
    // A port nobody configured counts as having a 1080p display. The test is for a missing key,
    // not an empty blob, so a disconnected port stays disconnected.
    if (d.blobs.find(key) == d.blobs.end())
        d.blobs[key] =
            SimMakeEdid(SimDisplay::Hd1080, "SIM MONITOR", static_cast<uint32_t>(port + 1));
    return d.blobs[key];
}

void SimConnectDisplay(SimDevice& d, int port, SimDisplay kind) {
    d.blobs[Key("edid.mon", port)] =
        SimMakeEdid(kind, kind == SimDisplay::Uhd2160 ? "SIM UHD" : "SIM MONITOR",
                    static_cast<uint32_t>(port + 1));
}

void SimDisconnectDisplay(SimDevice& d, int port) {
    // Leaves an empty entry rather than erasing the key; erasing it would bring the default
    // display back on the next access.
    d.blobs[Key("edid.mon", port)].clear();
}

// Makes the next count writes to the port fail with the given status, or go unanswered when the
// status is 0. The count is kept in one byte.
void SimFailEdidWrites(SimDevice& d, int port, int count, uint8_t status) {
    d.blobs[Key("edid.failwrite", port)] = {static_cast<uint8_t>(count), status};
}

void SimRefuseEdidCopy(SimDevice& d, uint8_t method) {
    // Just the presence of the key matters to SimCopyAllEdid, not its content.
    d.blobs[Key("edid.refuse", method)] = {1};
}

SimReply SimEdidRead(SimDevice& d, const SimFrame& f) {
    const auto& p = f.params;
    if (p.size() != 5)
        return SimReply::MakeStatus(kBadParameter);
    const uint32_t address = Le24(p.data() + 1);
    // The top address byte is the port and the low 16 bits the offset: 0x020080 is port 2, offset
    // 128, the start of its extension.
    const int port = static_cast<int>(address >> 16);
    const uint32_t offset = address & 0xFFFF;
    const bool monitor = (p[0] & 0x1B) == kMonitorCode;
    const int ports = monitor ? d.SinkPorts() : InputPorts(d);
    if (port >= ports || offset + p[4] > kSimEdidSize || p[4] > 250)
        return SimReply::MakeStatus(kBadParameter);
    const std::vector<uint8_t>& edid =
        monitor ? SimMonitorEdid(d, port) : SimInputEdid(d, (p[0] >> 5) & 3, port);
    // A disconnected monitor has an empty EDID, so this also guards the copy below from reading
    // past the end.
    if (edid.size() != kSimEdidSize)
        return SimReply::MakeStatus(kNotCompleted);
    return SimReply::MakeData(
        std::vector<uint8_t>(edid.begin() + offset, edid.begin() + offset + p[4]));
}

SimReply SimEdidWrite(SimDevice& d, const SimFrame& f) {
    const auto& p = f.params;
    // Writes are accepted for input EDIDs alone; a monitor's EDID belongs to the display.
    if (p.size() < 5 || p.size() != 5u + p[4] || (p[0] & 0x1B) != kInputCode)
        return SimReply::MakeStatus(kBadParameter);
    const uint32_t address = Le24(p.data() + 1);
    const int port = static_cast<int>(address >> 16);
    const uint32_t offset = address & 0xFFFF;
    if (port >= InputPorts(d) || offset + p[4] > kSimEdidSize)
        return SimReply::MakeStatus(kBadParameter);
    // Arranged failures come after the parameter checks, so a malformed write does not use one up.
    // A failed write leaves the EDID unchanged.
    auto fail = d.blobs.find(Key("edid.failwrite", port));
    if (fail != d.blobs.end() && fail->second.size() == 2 && fail->second[0] > 0) {
        --fail->second[0];
        return fail->second[1] ? SimReply::MakeStatus(fail->second[1]) : SimReply::Silent();
    }
    std::vector<uint8_t>& edid = SimInputEdid(d, (p[0] >> 5) & 3, port);
    // The bytes are stored as sent and checksums are not recalculated, so a host that changes a
    // block must send its checksum too.
    std::copy(p.begin() + 5, p.end(), edid.begin() + offset);
    return SimReply::MakeStatus(0x80);
}

// Parameters are the method, the bank, a 16-bit mask of input ports with the low byte first, and
// the zero-based monitor port that method 1 copies from. An empty mask is refused.
SimReply SimCopyAllEdid(SimDevice& d, const SimFrame& f) {
    const auto& p = f.params;
    if (p.size() != 5 || (p[2] | p[3]) == 0)
        return SimReply::MakeStatus(kBadParameter);
    const uint8_t method = p[0];
    const bool known = method <= 2 || method == 0x22 || (method >= 4 && method <= 20);
    if (!known || d.blobs.count(Key("edid.refuse", method)))
        return SimReply::MakeStatus(kBadParameter);
    d.blobs["edidcopy"] = p;
    const int bank = p[1] & 3;
    const uint16_t mask = static_cast<uint16_t>(p[2] | (p[3] << 8));
    // Returns a copy, empty when the port does not exist or has no display. Both cases then fail
    // the size check below in the same way.
    auto monitor = [&](int port) -> std::vector<uint8_t> {
        if (port < 0 || port >= d.SinkPorts())
            return {};
        return SimMonitorEdid(d, port);
    };
    uint32_t failed = 0;
    for (int port = 0; port < 16; ++port) {
        if (!(mask & (1u << port)))
            continue;
        std::vector<uint8_t> source;
        // Mask bits beyond the device's inputs are reported as failed ports; the remaining ports
        // are still copied.
        if (port >= InputPorts(d)) {
            source.clear();
        } else if (method == 1) {
            source = monitor(p[4]);
        } else if (method == 2) {
            source = monitor(port);
        } else if (method == 0x22) {
            // Video (block 0) from monitor 2, audio (the extension) from monitor 1.
            const std::vector<uint8_t> video = monitor(1), audio = monitor(0);
            if (video.size() == kSimEdidSize && audio.size() == kSimEdidSize) {
                source = video;
                std::copy(audio.begin() + 128, audio.end(), source.begin() + 128);
                // The extension count must agree with the extension just taken over. It sits in
                // block 0, which is why that block is sealed again; the copied extension brings
                // its own checksum.
                source[126] = audio[126];
                Seal(source, 0);
            }
        } else {
            // The factory EDID; a device's own customized EDIDs are left to the device.
            source = SimFactoryEdid();
        }
        // A port without a usable source keeps its old EDID and is marked in the failure mask.
        if (source.size() != kSimEdidSize) {
            failed |= 1u << port;
            continue;
        }
        SimInputEdid(d, bank, port) = source;
    }
    std::vector<uint8_t>& status = SimBlob(d, "errorstatus", 8);
    // Clearing all eight bytes removes the result of an earlier copy. The failed ports go in low
    // byte first: ports 8 and 9 give 0x03 in byte 1. The command itself still answers 0x80, so
    // failures show up only in this blob.
    status.assign(8, 0);
    for (int i = 0; i < 4; ++i)
        status[i] = static_cast<uint8_t>(failed >> (8 * i));
    return SimReply::MakeStatus(0x80);
}

// Reads the words after the path and needs a non-null why for its messages. The monitor number is
// not compared with the device's own sink count.
bool SimParseEdidLine(SimDevice& d, std::istream& words, std::string* why) {
    std::string side, kind;
    long number = 0;
    if (!(words >> side >> number >> kind) || side != "monitor") {
        *why = "expected: edid PATH monitor N 1080p|2160p|none";
        return false;
    }
    if (number < 1 || number > 16) {
        *why = "monitor number out of range";
        return false;
    }
    // The chain file counts monitors from 1, the blobs from 0: monitor 1 is kept as "edid.mon.00".
    const int port = static_cast<int>(number - 1);
    if (kind == "1080p")
        SimConnectDisplay(d, port, SimDisplay::Hd1080);
    else if (kind == "2160p")
        SimConnectDisplay(d, port, SimDisplay::Uhd2160);
    else if (kind == "none")
        SimDisconnectDisplay(d, port);
    else {
        *why = "unknown display: " + kind;
        return false;
    }
    return true;
}

} // namespace orvsim
