#pragma once
// The device side of every tuning-control command, with state kept per device in its blobs:
//   "av" the AV setting, "trailer" its 44 status bytes, "preset.NN", "schedule.NN" (enabled
//   byte and 84-byte table), "rtc" (7 bytes), "rtccomp" (2), "option.NN" (4), "reg.CC.AA" (the
//   bytes of register AA of chip CC, simregisters.h), "mem.CC.XXXXXX" (256-byte chunks of
//   program memory or, with bit 2 of the cpu byte, configuration EEPROM), the EDID memory
//   (simedid.h), "service.PP.SS" (4), "errorstatus" (8), "edidcopy", "lanmenu" (open flag),
//   "lan.typed" (keys typed into the LAN menu), "restarts", "initmode".
// Malformed parameters are answered with status 0x88.
#include "tests/sim/simengine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvsim {

void RegisterDeviceCommands(SimEngine& engine);

// The AV-setting length of a device: its avlength override, else by product type and code.
int SimAvSettingLength(const SimDevice& device);

// A device's blob, made (filled with fill) or resized when it is missing or of another size.
std::vector<uint8_t>& SimBlob(SimDevice& device, const std::string& key, size_t size,
                              uint8_t fill = 0);
// The trailer with the device's counts filled in on first use.
std::vector<uint8_t>& SimTrailer(SimDevice& device);

// Bytes of a memory space (cpu byte as sent) from a device; unwritten bytes read 0xFF.
std::vector<uint8_t> SimReadMemory(SimDevice& device, uint8_t cpu, uint32_t address, size_t n);
void SimWriteMemory(SimDevice& device, uint8_t cpu, uint32_t address,
                    const std::vector<uint8_t>& bytes);

// Copy of a frame fit for a log: the LAN-setup payload replaced by zeros.
SimFrame SimRedactedForLog(const SimFrame& frame);

} // namespace orvsim
