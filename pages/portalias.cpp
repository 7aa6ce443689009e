/*
 * Looks up names and icons on each call and keeps no copy here; PortIcon passes the record's icon
 * number on to ShownDeviceIcon.
 */
#include "pages/portalias.h"

#include "settings/core/aliasfile.h"
#include "topology/devicepic.h"
#include "widgets/pictures.h"

namespace orv {

QString PortName(int record) {
    return QString::fromStdString(PortAliasName(record));
}

QIcon PortIcon(int record) {
    if (record < 0 || record >= kPortAliasCount)
        return {};
    // The low five bits are the icon number, 0..31: 0x34 gives 20.
    return ShownDeviceIcon(g_PortAlias[record].bIcon & 0x1F);
}

QIcon ShownDeviceIcon(int k) {
    if (k < 0 || k >= kDeviceIconCount)
        k = 0;
    const QIcon* icons = TreeDeviceIcons();
    // An unavailable table or an empty user slot falls back to DeviceIcon.
    if (k >= kFirstUserDeviceIcon && icons && !icons[k].isNull())
        return icons[k];
    return DeviceIcon(k);
}

bool RunPortAliasDialog(QWidget* page, uint8_t aliasPort, bool manual) {
    return CDevicePic::EditAlias(page, aliasPort, manual);
}

} // namespace orv
