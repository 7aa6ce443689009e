#pragma once
// The EEPROM image file (".bin"): the two bytes 0x12 0x34, then the device's configuration
// EEPROM from address 0, exactly as many bytes as the device has (descriptor byte 22 x 256).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv {

inline constexpr uint8_t kEepromMagic[2] = {0x12, 0x34};
inline constexpr int kEepromHeaderBytes = 2;
inline constexpr int kEepromBlockBytes = 128;

// The image fits a device with eepromBytes of EEPROM (which must not be 0).
bool EepromImageFits(const std::vector<uint8_t>& file, uint32_t eepromBytes);
// The file for an EEPROM content.
std::vector<uint8_t> MakeEepromImage(const std::vector<uint8_t>& content);

} // namespace orv
