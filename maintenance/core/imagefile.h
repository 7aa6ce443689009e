#pragma once
// Whole-file reads and writes of the firmware and EEPROM images: inputs are opened read-only,
// and a file that is written goes to a temporary file in the same folder that replaces the
// target only once everything is on disk.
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
// True when all bytes are in path (a temporary file renamed over it).
bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace orv
