#pragma once
// Whole-file reads of the firmware and EEPROM images, with the outcome the jobs tell apart.
// Writes go through WriteFileReplacing (platform/fileio.h).
#include "platform/fileio.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

enum class FileReadResult { Ok, CannotOpen, ReadFailed, TooLarge };

// Firmware files stay far below this; a larger file is not one.
inline constexpr size_t kMaxImageFileBytes = 16u << 20;

FileReadResult ReadWholeFile(const std::string& path, std::vector<uint8_t>* out,
                             size_t maxBytes = kMaxImageFileBytes);

} // namespace orv
