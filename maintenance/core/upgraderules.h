#pragma once
// The upgrade page's rules, apart from its widgets: what a device offers, and the checks a job
// must pass on the UI thread before it starts.
#include "link/nodedescriptor.h"
#include "maintenance/core/pmengine.h"

#include <cstdint>
#include <vector>

namespace orv {

// The configuration EEPROM can be programmed (feature bit 0x20, or a matrix of type 5 or 6).
bool EepromOffered(const NodeDescriptor& desc);
// The firmware can be programmed (boot loader running, feature bit 0x04, or type 5 or 6).
bool FirmwareOffered(const NodeDescriptor& desc);
// Why the LAN group is greyed, a row of g_LanReasonText: 0 it can be used (a LAN module, its
// main program running, over a serial link); 2 no LAN module, 3 the boot loader runs (it has no
// LAN setup), 1 the link is TCP/IP. What the device cannot have at all is told first.
int LanReason(const NodeDescriptor& desc, uint8_t linkType);
inline bool LanOffered(const NodeDescriptor& desc, uint8_t linkType) {
    return LanReason(desc, linkType) == 0;
}
// The node is the device on the link (firmware goes only there).
bool IsLinkDevice(const uint8_t packet[9]);
// Bytes of configuration EEPROM (descriptor byte 22 x 256).
inline uint32_t EepromBytes(const NodeDescriptor& desc) {
    return uint32_t{desc.bEepromSize256} * 256;
}

// The first record of a firmware file, as the page checks it before it starts a job: 0 sound
// (info filled), else the row of the page's texts: 6 nothing to read, 7 not an information
// record, 8 a check byte that does not make the sum 0, 9 an information text that does not
// decode.
int CheckAbnFirstRecord(const std::vector<uint8_t>& file, FileInfo* info);

// A service port the LAN module takes.
inline bool ServicePortValid(long port) {
    return port >= 1 && port <= 65535;
}

} // namespace orv
