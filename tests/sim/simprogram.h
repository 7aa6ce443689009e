#pragma once
// Program memory, configuration EEPROM and the boot loader of the simulated devices. A device
// whose descriptor gives a boot-loader end (byte 16) has a boot loader: its program memory can
// be written only while the boot loader runs and never below the boot-loader end, and it goes
// back to its main program (by mode change or restart) only when the MP flag word, the first
// word of the application, reads 0x1234. It leaves the factory with a valid application. A
// device whose descriptor gives an EEPROM size (byte 22) refuses EEPROM transfers beyond it.
#include "tests/sim/simengine.h"

#include <cstdint>
#include <vector>

namespace orvsim {

inline constexpr uint16_t kSimMpFlagValid = 0x1234;

// Replaces the memory and mode handlers (read, write, verify, mode change, initialise).
void RegisterProgramCommands(SimEngine& engine);

// The boot-loader end and program end of a device in address units (0 when not given).
uint32_t SimBootLoaderEnd(const SimDevice& device);
uint32_t SimProgramEnd(const SimDevice& device);
// The MP flag word of cpu 0 (its low 16 bits).
uint16_t SimMpFlag(SimDevice& device);
// Program-memory words [address, address + 2 * words) of cpu 0 as 3-byte groups.
std::vector<uint8_t> SimProgramWords(SimDevice& device, uint32_t address, uint32_t words);

} // namespace orvsim
