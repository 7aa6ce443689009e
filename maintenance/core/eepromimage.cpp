/*
 * Builds and checks EEPROM image files by their size and two magic bytes.
 */
#include "maintenance/core/eepromimage.h"

#include <algorithm>

namespace orv {

bool EepromImageFits(const std::vector<uint8_t>& file, uint32_t eepromBytes) {
    // The size test comes before the magic bytes, so a short or empty file is refused before they
    // are read; 128 bytes of EEPROM need a file of 130.
    return eepromBytes != 0 && file.size() == size_t{eepromBytes} + kEepromHeaderBytes &&
           file[0] == kEepromMagic[0] && file[1] == kEepromMagic[1];
}

std::vector<uint8_t> MakeEepromImage(const std::vector<uint8_t>& content) {
    std::vector<uint8_t> file(kEepromHeaderBytes + content.size());
    std::copy(kEepromMagic, kEepromMagic + kEepromHeaderBytes, file.begin());
    std::copy(content.begin(), content.end(), file.begin() + kEepromHeaderBytes);
    return file;
}

} // namespace orv
