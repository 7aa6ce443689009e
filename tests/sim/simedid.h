#pragma once
// The EDID memory of a simulated device: per bank (0..3) and input port the EDID that the port
// presents to its source, and per monitor (output) port the EDID of the display connected to
// it. The console reaches it through the data-EEPROM transfers (cpu byte: code 8 input port or
// 16 monitor, the bank in bits 5-6, the EEPROM bit 4; address: port << 16 | offset) and the
// device-side copy TcCopyAllEDID. Blobs: "edid.in.B.PP" (256 bytes, the factory EDID until
// written), "edid.mon.PP" (256 bytes; empty: no display), "edid.failwrite.PP" (writes to
// refuse: count, status), "edid.refuse.MM" (a copy method the device does not support).
#include "tests/sim/simengine.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace orvsim {

inline constexpr int kSimEdidSize = 256;

// The kinds of display the simulator can connect: a 1920x1080 and a 3840x2160 HDMI monitor.
enum class SimDisplay { Hd1080, Uhd2160 };

// A complete EDID (block 0 and a CEA extension) of a display of the kind, with the name shown
// in its name descriptor (at most 12 characters) and its serial number.
std::vector<uint8_t> SimMakeEdid(SimDisplay kind, const std::string& name, uint32_t serial);
// The EDID every input port holds until the console writes another.
std::vector<uint8_t> SimFactoryEdid();

// True for the cpu byte of an EDID transfer (the EEPROM bit with code 8 or 16).
bool SimIsEdidSpace(uint8_t cpu);
// TcReadEeprom / TcWriteEeprom on the EDID memory (parameters: cpu, 24-bit address, count).
SimReply SimEdidRead(SimDevice& device, const SimFrame& frame);
SimReply SimEdidWrite(SimDevice& device, const SimFrame& frame);
// TcCopyAllEDID (method, bank, 16-bit port mask, monitor): copies into the ports of the bank and
// leaves the failed ports in the error status (bit p: port p).
SimReply SimCopyAllEdid(SimDevice& device, const SimFrame& frame);

std::vector<uint8_t>& SimInputEdid(SimDevice& device, int bank, int port);
// Empty when no display is connected to the port.
std::vector<uint8_t>& SimMonitorEdid(SimDevice& device, int port);
void SimConnectDisplay(SimDevice& device, int port, SimDisplay kind);
void SimDisconnectDisplay(SimDevice& device, int port);
// The next count writes to input port fail: answered with status (0xC2 write failed, 0xFF the
// code of a short answer), or not answered at all for status 0.
void SimFailEdidWrites(SimDevice& device, int port, int count, uint8_t status);
// The device answers a copy with this method with status 0x88.
void SimRefuseEdidCopy(SimDevice& device, uint8_t method);

// The rest of a chain-file line "edid PATH monitor N 1080p|2160p|none" (N counts from 1) after
// its path, for the device the path names. False with *why set on bad input.
bool SimParseEdidLine(SimDevice& device, std::istream& words, std::string* why);

} // namespace orvsim
