#pragma once
// The settings record g_Setting: 1648 bytes, byte for byte the content of "ZRconfig.bx2".
// Kept as typed fields; EncodeSetting/DecodeSetting turn it into the file's little-endian
// bytes field by field, so no compiler layout is ever written to disk.
#include "link/transport.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

inline constexpr size_t kSettingBytes = 1648;
inline constexpr uint16_t kSettingMagic = 0xC9A5;
inline constexpr uint8_t kSettingVersion = 2;
inline constexpr int kSettingPathUnits = 256;
inline constexpr uint8_t kLanguageModeAuto = 127;

// OptionFlags bits.
inline constexpr uint8_t kOptionDhcp = 0x02;
inline constexpr uint8_t kOptionAutoApply = 0x04;
inline constexpr uint8_t kOptionCalibrating = 0x08;
inline constexpr uint8_t kOptionTimePaused = 0x20;
inline constexpr uint8_t kOptionManualCalib = 0x40;
// Bit 13 of FrameLeft: tree items show their address.
inline constexpr uint16_t kShowDeviceAddressBit = 0x2000;

using SettingPath = std::array<char16_t, kSettingPathUnits>;

struct SettingRecord {
    SettingPath AbnFileName{};    // 0
    SettingPath TpgFileName{};    // 512
    SettingPath EepromFileName{}; // 1024
    uint8_t ComPort = 0;          // 1536
    uint8_t Reserved1537 = 0;
    uint16_t BaudRate = 0; // 1538, units of 100 baud
    uint8_t UpgradeTarget = 0;
    uint8_t NoConfigWords = 0;
    uint8_t LinkType = 0; // 1542: 0 serial, 1 TCP/IP
    uint8_t Reserved1543 = 0;
    uint32_t DeviceIp = 0; // 1544, first octet in the most significant byte
    uint32_t ClientIp = 0;
    uint32_t SubnetMask = 0;
    uint32_t ServicePort = 0;
    uint32_t GatewayIp = 0;
    uint8_t EdidMethod = 0; // 1564
    uint8_t OptionFlags = 0;
    std::array<uint8_t, 8> LanPassword{}; // 1566, ASCII, NUL-padded
    uint16_t Magic = 0;                   // 1574
    uint8_t Version = 0;
    std::array<uint8_t, 6> CalibPcStart{};     // 1577
    std::array<uint8_t, 6> CalibDeviceStart{}; // 1583
    uint8_t EdidMonitor = 0;                   // 1589
    uint16_t EdidPortMask = 0;
    uint8_t EdidAudioBlock = 0;
    std::array<uint8_t, 27> EdidOptions{}; // 1593
    uint32_t UserIconMask = 0;             // 1620
    uint8_t Reserved1624 = 0;
    uint8_t LanguageMode = 0; // 1625: bit 0 Auto Apply of the chain pages, bits 1-7 the mode
    uint16_t FrameLeft = 0;   // 1626, bits 0-12 a 13-bit signed value, bits 13-15 kept
    uint16_t FrameRight = 0;
    uint16_t FrameTop = 0;
    uint16_t FrameBottom = 0;
    uint16_t TreePaneWidth = 0;
    std::array<uint8_t, 9> Reserved1636{};
    uint8_t EdidMaxResolution = 0; // 1645
    uint8_t Checksum = 0;          // 1646
    uint8_t Reserved1647 = 0;
};

extern SettingRecord g_Setting;

void EncodeSetting(const SettingRecord& record, uint8_t* out);
SettingRecord DecodeSetting(const uint8_t* bytes);

// At least 1648 bytes, the magic, version 2 or more and a zero byte sum over the first 1648.
bool IsValidSettingBytes(const uint8_t* bytes, size_t size);
// Stores the checksum byte that makes the sum of the 1648 bytes zero.
void SealSettingBytes(uint8_t* bytes);

// The LAN module's factory access code that a first start puts into the record: the profile
// value "Lan/FactoryAccessCode" (four digits), "0000" when it is missing or malformed.
std::string FactoryLanAccessCode();
// The record of a first start; its LAN password is the factory access code.
SettingRecord DefaultSetting();

// Paths as text (UTF-8); the field is read up to its NUL or its end.
std::string GetSettingPath(const SettingPath& field);
// False (field unchanged) when the path needs more than 255 UTF-16 units.
bool SetSettingPath(SettingPath* field, std::string_view path);
// A stored path ready to open: backslash separators become '/'.
std::string UsableSettingPath(const SettingPath& field);

// The 13-bit two's-complement value in bits 0-12 of a geometry word.
int GeometryValue(uint16_t word);
// Stores value in bits 0-12; bits 13-15 stay as they were.
void SetGeometryValue(uint16_t* word, int value);

std::string GetLanPassword(const SettingRecord& record);
// At most 8 bytes are kept; the rest of the field is zero.
void SetLanPassword(SettingRecord* record, std::string_view password);
bool LanPasswordEmpty(const SettingRecord& record);

inline uint8_t GetLanguageMode(const SettingRecord& r) {
    return r.LanguageMode >> 1;
}
inline void SetLanguageMode(SettingRecord* r, uint8_t mode) {
    r->LanguageMode = static_cast<uint8_t>((r->LanguageMode & 1) | (mode << 1));
}

// The link fields the Con layer needs.
LinkSettings ToLinkSettings(const SettingRecord& record);

} // namespace orv
