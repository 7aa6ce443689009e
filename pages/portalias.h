#pragma once
// Port names and icons of the routing pages: the port-alias records give them; the alias and
// icon dialog edits them.
#include <QIcon>
#include <QString>

#include <cstdint>

class QWidget;

namespace orv {

// Port-alias records: 0..15 the inputs (sources), 16..31 the outputs (displays).
inline int InputAliasRecord(int n) {
    return n - 1;
}
inline int OutputAliasRecord(int n) {
    return 16 + n - 1;
}

QString PortName(int record);
// The device icon the record names, as the tree shows it.
QIcon PortIcon(int record);
// Device icon k (0..31) as the tree shows it: the built-in pictures, and the user's own pictures
// of slots 20..31, which the tree view keeps.
QIcon ShownDeviceIcon(int k);

// Runs the alias and icon dialog for a port (aliasPort: bit 7 the output side, the low bits
// the 0-based port) and returns true when the user applied a name and icon to the record.
bool RunPortAliasDialog(QWidget* page, uint8_t aliasPort);

} // namespace orv
