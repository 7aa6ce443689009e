#pragma once
// The 54-byte record with which a device describes itself. Decoded and encoded field by field,
// little-endian, so the in-memory layout never matters.
#include <cstddef>
#include <cstdint>
#include <string>

namespace orv {

inline constexpr int kNodeDescriptorSize = 54;

// wDeviceFlags bits.
inline constexpr uint16_t kDeviceFirmwareMask = 0x03FF;
inline constexpr uint16_t kDeviceBootLoader = 0x0400;
inline constexpr uint16_t kDeviceSinkPorts = 0x0800;
inline constexpr uint16_t kDeviceAltCode = 0x1000;
inline constexpr uint16_t kDeviceExpansionPort = 0x2000;

// wFeatureFlags bits.
inline constexpr uint16_t kFeatureFirmware = 0x0004;
inline constexpr uint16_t kFeatureLan = 0x0010;
inline constexpr uint16_t kFeatureEepromBackup = 0x0020;
inline constexpr uint16_t kFeatureEdid = 0x0040;
inline constexpr uint16_t kFeatureClock = 0x0080;
inline constexpr uint16_t kFeatureRemoteId = 0x0400;
inline constexpr uint16_t kFeatureSwSplitter = 0x0800;

struct NodeDescriptor {
    uint8_t bHeader = 0;             // 0: 1 in descriptors made for hand-built nodes
    uint8_t Product_Code[8] = {};    // 1: blank-padded, not terminated
    uint8_t Prod_Type = 0;           // 9
    uint8_t bHwVersion = 0;          // 10
    uint8_t bReserved11 = 0;         // 11
    uint16_t wDeviceFlags = 0;       // 12
    uint16_t wProgramEnd64 = 0;      // 14: program-memory end address / 64
    uint8_t bBootLoaderEnd64 = 0;    // 16: boot-loader end address / 64
    uint8_t bRowSize4 = 0;           // 17: row size in address units / 4
    uint16_t wDeviceId = 0;          // 18
    uint8_t bTotal_Source_Ports = 0; // 20
    uint8_t bTotal_Sink_Ports = 0;   // 21
    uint8_t bEepromSize256 = 0;      // 22: configuration EEPROM size / 256
    uint8_t bAltProductCode[8] = {}; // 23: shown when wDeviceFlags has kDeviceAltCode
    uint8_t bBuildLocalPorts = 0;    // 31: low nibble firmware build, high nibble local ports
    uint8_t bReserved32[6] = {};     // 32
    uint16_t wFeatureFlags = 0;      // 38
    uint16_t wPortFeatures = 0;      // 40
    uint8_t bReserved42 = 0;         // 42
    uint8_t bSkewVideoAdjust = 0;    // 43: low nibble skew, high nibble video adjustment
    uint8_t bGainVideoAdjust = 0;    // 44: high nibble gain, low nibble video adjustment
    uint8_t bEqAdjust = 0;           // 45: low nibble EQ
    uint8_t bVolumeControl = 0;      // 46: low nibble output, high nibble input volume
    uint8_t bRoutingCaps = 0;        // 47: low nibble audio, high nibble video routing
    uint8_t bReserved48[6] = {};     // 48

    bool operator==(const NodeDescriptor&) const = default;
};

// Decodes the first 54 bytes; returns false (and leaves *out untouched) when n is below 54.
bool DecodeNodeDescriptor(const uint8_t* bytes, size_t n, NodeDescriptor* out);
void EncodeNodeDescriptor(const NodeDescriptor& desc, uint8_t bytes[kNodeDescriptorSize]);

// The same device: the product code read from a device is, byte for byte, the one kept for the
// node. (A firmware file's code matches a device's up to its padding, SameProductCode.)
inline bool SameDeviceCode(const uint8_t read[8], const uint8_t known[8]) {
    for (int i = 0; i < 8; ++i)
        if (read[i] != known[i])
            return false;
    return true;
}

// The model code to show and compare: the alternate code when bit 12 is set. Copied into nine
// bytes first, since the device does not terminate it.
void ShownProductCode(const NodeDescriptor& desc, char code[9]);
std::string ShownProductCodeText(const NodeDescriptor& desc);
// "%03d - %d": version number and build.
std::string FirmwareVersionText(const NodeDescriptor& desc);
// Three decimal digits with leading zeros.
std::string HardwareVersionText(const NodeDescriptor& desc);

inline int FirmwareVersion(const NodeDescriptor& d) {
    return d.wDeviceFlags & kDeviceFirmwareMask;
}
inline int FirmwareBuild(const NodeDescriptor& d) {
    return d.bBuildLocalPorts & 0x0F;
}
inline int LocalPortCount(const NodeDescriptor& d) {
    return d.bBuildLocalPorts >> 4;
}
inline bool IsBootLoaderRunning(const NodeDescriptor& d) {
    return (d.wDeviceFlags & kDeviceBootLoader) != 0;
}
// What the console keeps of the mode a device last said it runs in; the rest of the flag word
// stays as it was read.
inline void SetBootLoaderRunning(NodeDescriptor& d, bool running) {
    d.wDeviceFlags = static_cast<uint16_t>((d.wDeviceFlags & ~kDeviceBootLoader) |
                                           (running ? kDeviceBootLoader : 0));
}
inline bool HasSinkPorts(const NodeDescriptor& d) {
    return (d.wDeviceFlags & kDeviceSinkPorts) != 0;
}
inline bool HasExpansionPort(const NodeDescriptor& d) {
    return (d.wDeviceFlags & kDeviceExpansionPort) != 0;
}
// Processor family: bits 6-13 of the device identifier.
inline int DeviceFamily(const NodeDescriptor& d) {
    return (d.wDeviceId >> 6) & 0xFF;
}

} // namespace orv
