#pragma once
// The video chips the register debug page knows: their names, register tables and the flags
// byte of the register commands, and the list rows a table takes (one row per register byte).
#include <cstdint>
#include <string>

namespace orv {

inline constexpr int kChipTypeCount = 10;
inline constexpr int kMaxRegisterCount = 70;
inline constexpr uint16_t kRegisterNoDefault = 0xFFFF;

enum : uint8_t { kAccessReadWrite = 0, kAccessRead = 1, kAccessWrite = 2 };

struct RegisterItem {
    const char* name;
    uint8_t address;
    uint8_t reserved;
    uint16_t wDefault; // kRegisterNoDefault: none, shown "XX"
    uint8_t access;    // kAccessReadWrite, kAccessRead, kAccessWrite
    uint8_t bytes;     // 1..31
};

extern const char* const g_szChipType[kChipTypeCount];
extern const uint8_t g_bRegisterCount[kChipTypeCount];

// The register table of a chip type; nullptr beyond 9.
const RegisterItem* RegisterTable(int chipType);
int RegisterCount(int chipType);

// rowStart[i] := the first list row of register i; returns the number of rows in all.
int RegisterRowStarts(const RegisterItem* table, int count, int rowStart[kMaxRegisterCount]);
// The register whose rows contain row (the last register for a row at or after its first row);
// -1 for a negative row or an empty table.
int GetRegisterIndex(const int rowStart[kMaxRegisterCount], int count, int row);
// The first register with the address; -1 when none.
int FindRegister(const RegisterItem* table, int count, int address);

// The flags byte of the register commands: bit 0 input, bit 1 a repeater chip (types 3 and 7,
// unless forInfoFrame), bit 2 and bit 5 the receiver choice, bits 3-4 the transmitter.
uint8_t RegisterFlags(int direction, int chipType, int receiver, int transmitter,
                      bool forInfoFrame);

// "R/W", "R" or "W".
const char* AccessText(uint8_t access);
// Two upper-case hexadecimal digits.
std::string HexByteText(int value);
// The default column: two digits or "XX".
std::string DefaultText(uint16_t value);

} // namespace orv
