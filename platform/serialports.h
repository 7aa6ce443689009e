#pragma once
// Serial port numbers (COM1 to COM80, as the settings keep them) to Linux device paths. A
// per-user profile entry "SerialPorts/COMn" maps any number to any path (a /dev/serial/by-id
// link, a pseudo-terminal); otherwise a fixed default map applies:
//   COM1-16 /dev/ttyUSB0-15, COM17-32 /dev/ttyACM0-15, COM33-64 /dev/ttyS0-31,
//   COM65-80 only through the profile.
// The profile value "SerialPorts/UseDefaultMap" = 0 turns the default map off, so that only the
// numbers mapped explicitly exist.
#include <string>

namespace orv {

inline constexpr int kMinComPort = 1;
inline constexpr int kMaxComPort = 80;
inline constexpr const char* kSerialPortsSection = "SerialPorts";

// The default map's path for COMn; empty where it has none.
std::string DefaultComPortPath(int port);
// The path in force for COMn (profile first, then the default map); empty when none.
std::string ComPortPath(int port);
// Maps COMn to path in the profile (an empty path removes the mapping).
void SetComPortPath(int port, const std::string& path);

} // namespace orv
