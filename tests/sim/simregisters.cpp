/*
 * Keeps the video chips' registers as byte blobs of the device, filled by write commands or by
 * lines of a chain file and returned by read commands. Both ways in and the way out go through
 * SimRegister, which names the blob.
 */
#include "tests/sim/simregisters.h"

#include <cstdio>
#include <cstdlib>

namespace orvsim {

namespace {

constexpr uint8_t kBadParameter = 0x88;

// Takes one or two characters that must all be hex: "7F" gives 127, while "0x" fails at the x and
// "-1" fails as negative.
bool ParseHex(const std::string& text, long high, long* value) {
    if (text.empty() || text.size() > 2)
        return false;
    char* end = nullptr;
    *value = std::strtol(text.c_str(), &end, 16);
    return end && *end == '\0' && *value >= 0 && *value <= high;
}

} // namespace

// Chip 0, address 0x10 is "reg.00.10", created empty on first use. The start address alone picks
// the blob, so a two-byte write at 0x10 does not show at 0x11.
std::vector<uint8_t>& SimRegister(SimDevice& d, uint8_t chip, uint8_t address) {
    char key[32];
    std::snprintf(key, sizeof key, "reg.%02X.%02X", chip, address);
    return d.blobs[key];
}

SimReply SimReadRegister(SimDevice& d, const SimFrame& f) {
    const auto& p = f.params;
    // The sum is formed as int and cannot wrap: 0xF0 with 16 bytes just fits, with 17 it is
    // refused.
    if (p.size() != 4 || p[0] > 7 || p[1] + p[2] > 256)
        return SimReply::MakeStatus(kBadParameter);
    // Works on a copy, so padding or cutting it to the requested count leaves the stored bytes
    // alone.
    std::vector<uint8_t> bytes = SimRegister(d, p[0], p[1]);
    bytes.resize(p[2], 0);
    return SimReply::MakeData(std::move(bytes));
}

SimReply SimWriteRegister(SimDevice& d, const SimFrame& f) {
    const auto& p = f.params;
    if (p.size() < 4 || p.size() != 4u + p[2] || p[0] > 7 || p[1] + p[2] > 256)
        return SimReply::MakeStatus(kBadParameter);
    std::vector<uint8_t>& bytes = SimRegister(d, p[0], p[1]);
    // Grows but never shrinks: writing 2 bytes over 5 leaves the last 3 as they were.
    if (bytes.size() < p[2])
        bytes.resize(p[2], 0);
    std::copy(p.begin() + 4, p.end(), bytes.begin());
    return SimReply::MakeStatus(0x80);
}

bool SimParseRegisterLine(SimDevice& d, std::istream& words, std::string* why) {
    std::string chipText, addressText, byteText;
    long chip = 0, address = 0;
    if (!(words >> chipText >> addressText)) {
        *why = "expected: reg PATH CHIP ADDR BYTE...";
        return false;
    }
    char* end = nullptr;
    chip = std::strtol(chipText.c_str(), &end, 10);
    if (!end || *end != '\0' || chip < 1 || chip > 8) {
        *why = "chip number out of range (1..8): " + chipText;
        return false;
    }
    if (!ParseHex(addressText, 0xFF, &address)) {
        *why = "bad register address: " + addressText;
        return false;
    }
    std::vector<uint8_t> bytes;
    while (words >> byteText) {
        long value = 0;
        // Tested before the byte is added, so the 32nd byte is the one refused.
        if (!ParseHex(byteText, 0xFF, &value) || bytes.size() == 31) {
            *why = "bad register byte (at most 31 hex bytes): " + byteText;
            return false;
        }
        bytes.push_back(static_cast<uint8_t>(value));
    }
    if (bytes.empty()) {
        *why = "a register line needs its bytes";
        return false;
    }
    // Reached only when the whole line is good, so a bad line changes nothing. It replaces the
    // register's bytes, where SimWriteRegister keeps a longer tail.
    SimRegister(d, static_cast<uint8_t>(chip - 1), static_cast<uint8_t>(address)) = bytes;
    return true;
}

} // namespace orvsim
