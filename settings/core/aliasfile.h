#pragma once
// Preset and port names, stored together in "ZRconfig.al2": 100 preset records of 46 bytes
// followed by 32 port records of 42 bytes (5944 bytes, no header).
#include "settings/core/filereason.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

inline constexpr const char* kAliasFileName = "ZRconfig.al2";
inline constexpr int kPresetAliasCount = 100;
inline constexpr int kPortAliasCount = 32;
inline constexpr size_t kPresetAliasBytes = 46;
inline constexpr size_t kPortAliasBytes = 42;
inline constexpr size_t kPresetAliasBlock = kPresetAliasCount * kPresetAliasBytes; // 4600
inline constexpr size_t kPortAliasBlock = kPortAliasCount * kPortAliasBytes;       // 1344
inline constexpr size_t kAliasFileBytes = kPresetAliasBlock + kPortAliasBlock;     // 5944
inline constexpr size_t kPresetNameMax = 21; // UTF-16 units before the NUL
inline constexpr size_t kPortNameMax = 19;

struct PRESET_ALIAS {
    uint8_t bNamed = 0; // 1 when the preset has a name
    uint8_t bUnused = 0;
    std::array<char16_t, 22> szAlias{};
};

struct PORT_ALIAS {
    uint8_t bIcon = 0; // device icon 0..31
    uint8_t bUnused = 0;
    std::array<char16_t, 20> szAlias{};
};

// Records 0..99: presets 0..99. Port records 0..15: sources 1..16; 16..31: displays 1..16.
extern std::array<PRESET_ALIAS, kPresetAliasCount> g_PresetAlias;
extern std::array<PORT_ALIAS, kPortAliasCount> g_PortAlias;
extern int g_bPresetAliasModified;
extern int g_bPortAliasModified;

// Both blocks as the file holds them (kAliasFileBytes at out).
void EncodeAliases(uint8_t* out);
// Reads both blocks from kAliasFileBytes bytes.
void DecodeAliases(const uint8_t* bytes);
// No preset names; sources "source" with icon 0, displays "display" with icon 15.
void SetDefaultAliases();

// Names as UTF-8, bounded by their field. The setters cut a longer name to the field's
// maximum (never splitting a surrogate pair) and zero the rest of the field.
std::string PresetAliasName(int preset);
void SetPresetAliasName(int preset, std::string_view name);
std::string PortAliasName(int port);
void SetPortAliasName(int port, std::string_view name);

// The file's path for loading (limit 500) or saving (limit 1000); empty when too long.
std::string AliasFilePath(size_t limit);

// Reads the file; a missing or short one is replaced by the defaults (in memory always, and in
// a new file when it can be made); a short one is kept beside itself first, and left as it is
// when no copy can be made; an unreadable one is left alone. rc 1 when the tables hold the file
// or the defaults in a new file; 0 otherwise. What the user must be told is in the outcome.
FileOutcome LoadPresetAlias();
// When an alias changed, replaces the file (never one the user made read-only; a missing one is
// made) with both blocks and the file's bytes after them, through a temporary file. rc 1 when
// nothing had to be written or the write succeeded; 0 on a failure (the outcome tells why, the
// flags stay).
FileOutcome SavePresetAlias();

} // namespace orv
