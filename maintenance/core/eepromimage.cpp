#include "maintenance/core/eepromimage.h"

namespace orv {

bool EepromImageFits(const std::vector<uint8_t>& file, uint32_t eepromBytes) {
    return eepromBytes != 0 && file.size() == size_t{eepromBytes} + kEepromHeaderBytes &&
           file[0] == kEepromMagic[0] && file[1] == kEepromMagic[1];
}

std::vector<uint8_t> MakeEepromImage(const std::vector<uint8_t>& content) {
    std::vector<uint8_t> file(kEepromMagic, kEepromMagic + kEepromHeaderBytes);
    file.insert(file.end(), content.begin(), content.end());
    return file;
}

} // namespace orv
