#pragma once
// The registers of a simulated device's video chips: per chip (0..7) and register address the
// register's bytes (a register may hold up to 31 bytes, as packet buffers do), in blobs
// "reg.CC.AA". Unwritten bytes read 0.
#include "tests/sim/simengine.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace orvsim {

// The bytes of a register as far as they were ever written.
std::vector<uint8_t>& SimRegister(SimDevice& device, uint8_t chip, uint8_t address);
// TcReadRegister / TcWriteRegister (parameters: chip, address, count, flags[, data]).
SimReply SimReadRegister(SimDevice& device, const SimFrame& frame);
SimReply SimWriteRegister(SimDevice& device, const SimFrame& frame);

// The rest of a chain-file line "reg PATH CHIP ADDR BYTE..." after its path (chip from 1, the
// address and bytes in hex): sets the register's bytes. False with *why set on bad input.
bool SimParseRegisterLine(SimDevice& device, std::istream& words, std::string* why);

} // namespace orvsim
