#pragma once
// Firmware files and EEPROM images made from their formats, for the tests, the benchmark and the
// demo's sample files.
#include "maintenance/core/eepromimage.h"
#include "maintenance/core/firmwarefile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvtest {

// The program word a test image holds at an address (24 bits).
inline uint32_t TestWord(uint32_t address, uint8_t seed) {
    return (address * 2654435761u + seed * 40503u) & 0xFFFFFF;
}

// The MP flag word of the test devices (their boot loader ends at 0x400): a finished image holds
// 0x1234 there, which the device also holds once the job has ended.
inline constexpr uint32_t kTestMpAddress = 0x400;
inline uint32_t ImageWord(uint32_t address, uint8_t seed) {
    return address == kTestMpAddress ? 0x001234 : TestWord(address, seed);
}

// An information record, an upper-address record, data records of rowBytes (3-byte words from
// start upward, TestWord values) and an end record.
inline std::vector<uint8_t> BuildFirmware(const std::string& info, uint32_t start, uint32_t words,
                                          uint32_t rowBytes = 192, uint8_t seed = 1) {
    std::vector<uint8_t> file;
    orv::AbnRecord r;
    r.bType = orv::kAbnInfo;
    r.data.assign(info.begin(), info.end());
    orv::EncodeAbnRecord(r, &file);
    uint32_t upper = 0xFFFFFFFF;
    const uint32_t perRecord = rowBytes / 3;
    for (uint32_t w = 0; w < words; w += perRecord) {
        const uint32_t address = start + 2 * w;
        if ((address >> 16) != upper) {
            upper = address >> 16;
            orv::AbnRecord u;
            u.bType = orv::kAbnUpperAddress;
            u.data = {static_cast<uint8_t>(upper & 0xFF), static_cast<uint8_t>(upper >> 8)};
            orv::EncodeAbnRecord(u, &file);
        }
        orv::AbnRecord d;
        d.bType = orv::kAbnData;
        d.wAddress = static_cast<uint16_t>(address & 0xFFFF);
        for (uint32_t i = 0; i < perRecord && w + i < words; ++i) {
            const uint32_t v = ImageWord(address + 2 * i, seed);
            d.data.push_back(static_cast<uint8_t>(v & 0xFF));
            d.data.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
            d.data.push_back(static_cast<uint8_t>(v >> 16));
        }
        orv::EncodeAbnRecord(d, &file);
    }
    orv::AbnRecord e;
    e.bType = orv::kAbnEnd;
    orv::EncodeAbnRecord(e, &file);
    return file;
}

// An EEPROM image of size bytes with a recognisable pattern.
inline std::vector<uint8_t> BuildEepromImage(uint32_t size, uint8_t seed = 7) {
    std::vector<uint8_t> content(size);
    for (uint32_t i = 0; i < size; ++i)
        content[i] = static_cast<uint8_t>((i * 31 + seed) & 0xFF);
    return orv::MakeEepromImage(content);
}

} // namespace orvtest
