#pragma once
// EDID files on disk: the check of an EDID binary file the user picks and the names of a backup
// set (platform/fileio.h reads and writes them).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

enum class EdidFileCheck {
    Ok,
    BadSize,    // not 128 or 256 bytes
    BadContent, // no EDID header, a block sum other than 0, or more than one extension
};

// An EDID file holds block 0 (128 bytes) and at most one extension (256 bytes in all). Block 0
// needs the EDID header and an 8-bit sum of 0; the extension's sum is checked only when block
// 0 announces it, and a 128-byte file must not announce one.
EdidFileCheck CheckEdidFile(const uint8_t* bytes, size_t size);

// The stem of a backup set: the chosen file's folder and its name up to the name's first '.'.
// Empty when the name has no '.' or nothing before it.
std::string EdidBackupStem(const std::string& chosenPath);
// stem + "_Input_%02d.bin" or "_Monitor_%02d.bin" for the 1-based port number.
std::string EdidBackupName(const std::string& stem, bool monitor, int portNumber);

} // namespace orv
