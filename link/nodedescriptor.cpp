/*
 * Converts a device's self-description between its 54 wire bytes and the NodeDescriptor structure,
 * and formats the product code and versions for display. Decoding and encoding use the same fixed
 * offsets, so a layout change has to be made in both. The text functions work on an already
 * decoded record.
 */
#include "link/nodedescriptor.h"

#include "link/byteorder.h"

#include <cstdio>
#include <cstring>

namespace orv {

// Bytes beyond the 54th are ignored, so a longer buffer is accepted. out must not be null.
bool DecodeNodeDescriptor(const uint8_t* b, size_t n, NodeDescriptor* out) {
    if (!b || n < static_cast<size_t>(kNodeDescriptorSize))
        return false;
    NodeDescriptor d;
    d.bHeader = b[0];
    std::memcpy(d.Product_Code, b + 1, 8);
    d.Prod_Type = b[9];
    d.bHwVersion = b[10];
    d.bReserved11 = b[11];
    // Two-byte fields arrive low byte first: 0x34 0x12 is 0x1234.
    d.wDeviceFlags = Le16(b + 12);
    d.wProgramEnd64 = Le16(b + 14);
    d.bBootLoaderEnd64 = b[16];
    d.bRowSize4 = b[17];
    d.wDeviceId = Le16(b + 18);
    d.bTotal_Source_Ports = b[20];
    d.bTotal_Sink_Ports = b[21];
    d.bEepromSize256 = b[22];
    std::memcpy(d.bAltProductCode, b + 23, 8);
    d.bBuildLocalPorts = b[31];
    std::memcpy(d.bReserved32, b + 32, 6);
    d.wFeatureFlags = Le16(b + 38);
    d.wPortFeatures = Le16(b + 40);
    d.bReserved42 = b[42];
    d.bSkewVideoAdjust = b[43];
    d.bGainVideoAdjust = b[44];
    d.bEqAdjust = b[45];
    d.bVolumeControl = b[46];
    d.bRoutingCaps = b[47];
    std::memcpy(d.bReserved48, b + 48, 6);
    *out = d;
    return true;
}

// Writes all 54 bytes, reserved ones included, so a decoded record encodes back unchanged and the
// buffer needs no clearing beforehand.
void EncodeNodeDescriptor(const NodeDescriptor& d, uint8_t b[kNodeDescriptorSize]) {
    b[0] = d.bHeader;
    std::memcpy(b + 1, d.Product_Code, 8);
    b[9] = d.Prod_Type;
    b[10] = d.bHwVersion;
    b[11] = d.bReserved11;
    PutLe16(b + 12, d.wDeviceFlags);
    PutLe16(b + 14, d.wProgramEnd64);
    b[16] = d.bBootLoaderEnd64;
    b[17] = d.bRowSize4;
    PutLe16(b + 18, d.wDeviceId);
    b[20] = d.bTotal_Source_Ports;
    b[21] = d.bTotal_Sink_Ports;
    b[22] = d.bEepromSize256;
    std::memcpy(b + 23, d.bAltProductCode, 8);
    b[31] = d.bBuildLocalPorts;
    std::memcpy(b + 32, d.bReserved32, 6);
    PutLe16(b + 38, d.wFeatureFlags);
    PutLe16(b + 40, d.wPortFeatures);
    b[42] = d.bReserved42;
    b[43] = d.bSkewVideoAdjust;
    b[44] = d.bGainVideoAdjust;
    b[45] = d.bEqAdjust;
    b[46] = d.bVolumeControl;
    b[47] = d.bRoutingCaps;
    std::memcpy(b + 48, d.bReserved48, 6);
}

// The code fills all eight bytes without a terminator, hence the ninth byte.
void ShownProductCode(const NodeDescriptor& d, char code[9]) {
    const uint8_t* src = (d.wDeviceFlags & kDeviceAltCode) ? d.bAltProductCode : d.Product_Code;
    std::memcpy(code, src, 8);
    code[8] = '\0';
}

// The string ends at the first zero byte, if the code has one; trailing blanks are kept.
std::string ShownProductCodeText(const NodeDescriptor& d) {
    char code[9];
    ShownProductCode(d, code);
    return std::string(code);
}

// Flags of 0x0405 and a build byte of 0x23 give "005 - 3": the mask drops the boot-loader bit, and
// the low nibble is the build.
std::string FirmwareVersionText(const NodeDescriptor& d) {
    char text[32];
    std::snprintf(text, sizeof text, "%03d - %d", FirmwareVersion(d), FirmwareBuild(d));
    return text;
}

std::string HardwareVersionText(const NodeDescriptor& d) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", d.bHwVersion);
    return text;
}

} // namespace orv
