/*
 * Judges an EDID image already in memory and derives backup file names by string work alone; no
 * file is opened here.
 */
#include "maintenance/core/edidfile.h"

#include "link/common.h"

#include <cstring>

namespace orv {

namespace {

constexpr uint8_t kEdidHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

} // namespace

EdidFileCheck CheckEdidFile(const uint8_t* bytes, size_t size) {
    if (size != 128 && size != 256)
        return EdidFileCheck::BadSize;
    // The size test has to come first: it guarantees the 128 bytes read here and byte 126 below.
    if (std::memcmp(bytes, kEdidHeader, sizeof kEdidHeader) != 0 || Sum8(bytes, 128) != 0)
        return EdidFileCheck::BadContent;
    const uint8_t extensions = bytes[126];
    if (extensions > 1 || (extensions == 1 && size != 256))
        return EdidFileCheck::BadContent;
    if (extensions == 1 && Sum8(bytes + 128, 128) != 0)
        return EdidFileCheck::BadContent;
    return EdidFileCheck::Ok;
}

std::string EdidBackupStem(const std::string& chosenPath) {
    const size_t slash = chosenPath.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The search starts behind the last slash, so a dot in a folder name does not count:
    // "/a.b/set.x.bin" gives the stem "/a.b/set".
    const size_t dot = chosenPath.find('.', nameStart);
    if (dot == std::string::npos || dot == nameStart)
        return std::string();
    return chosenPath.substr(0, dot);
}

std::string EdidBackupName(const std::string& stem, bool monitor, int portNumber) {
    return stem + FormatText(monitor ? "_Monitor_%02d.bin" : "_Input_%02d.bin", portNumber);
}

} // namespace orv
