#pragma once
// The AVI and audio InfoFrames (CEA-861) that a receiver chip has captured, decoded into the
// lines the register debug page writes to the debug trace.
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// Select_Packet_1 holds a captured packet: type, version, length, checksum, then data bytes.
inline constexpr int kAviRegisterBytes = 31;
inline constexpr uint8_t kAviInfoFrameType = 0x82;
// ADO_InfoFrame holds version, checksum and PB1..PB5 of the audio InfoFrame.
inline constexpr int kAdoRegisterBytes = 7;
inline constexpr uint8_t kAdoInfoFrameType = 0x84;
inline constexpr uint8_t kAdoInfoFrameLength = 0x0A;

// The 8-bit sum of an AVI InfoFrame over its header, checksum and stated length; -1 when the
// stated length does not fit in the register.
int AviInfoFrameSum(const uint8_t bytes[kAviRegisterBytes]);

// Trace lines for the AVI register read from address: every byte, the sum, then the decoded
// fields (version 2) or "Error: invalid checksum or header".
std::vector<std::string> AviInfoFrameTrace(uint8_t address, const uint8_t bytes[kAviRegisterBytes]);
// The decoded fields of a version-2 frame alone (data bytes PB1..PB13 at bytes 4..16).
std::vector<std::string> DecodeAviFields(const uint8_t bytes[kAviRegisterBytes]);

// The 8-bit sum of the audio InfoFrame: its type and length and the seven register bytes.
uint8_t AdoInfoFrameSum(const uint8_t bytes[kAdoRegisterBytes]);
// Trace lines for the ADO_InfoFrame register read from address.
std::vector<std::string> AdoInfoFrameTrace(uint8_t address, const uint8_t bytes[kAdoRegisterBytes]);

} // namespace orv
