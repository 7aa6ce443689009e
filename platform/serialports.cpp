/*
 * Finds the device path for a COM number, asking the profile first and the fixed map second.
 */
#include "platform/serialports.h"

#include "platform/profile.h"

namespace orv {

namespace {
std::string EntryName(int port) {
    return "COM" + std::to_string(port);
}
} // namespace

std::string DefaultComPortPath(int port) {
    // Each range subtracts its own first number: COM20 gives /dev/ttyACM3.
    if (port >= 1 && port <= 16)
        return "/dev/ttyUSB" + std::to_string(port - 1);
    if (port >= 17 && port <= 32)
        return "/dev/ttyACM" + std::to_string(port - 17);
    if (port >= 33 && port <= 64)
        return "/dev/ttyS" + std::to_string(port - 33);
    return {};
}

std::string ComPortPath(int port) {
    if (port < kMinComPort || port > kMaxComPort)
        return {};
    std::string path = GetProfile().GetString(kSerialPortsSection, EntryName(port), "");
    // An empty entry counts as none, which is how SetComPortPath with an empty path returns a
    // number to the default map.
    if (!path.empty())
        return path;
    if (GetProfile().GetInt(kSerialPortsSection, "UseDefaultMap", 1) == 0)
        return {};
    return DefaultComPortPath(port);
}

void SetComPortPath(int port, const std::string& path) {
    GetProfile().SetString(kSerialPortsSection, EntryName(port), path);
}

} // namespace orv
