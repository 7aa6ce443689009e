#include "pages/portalias.h"

#include "shell/core/aliasfile.h"
#include "topology/devicepic.h"
#include "topology/leftview.h"
#include "widgets/pictures.h"

namespace orv {

QString PortName(int record) {
    return QString::fromStdString(PortAliasName(record));
}

QIcon PortIcon(int record) {
    if (record < 0 || record >= kPortAliasCount)
        return {};
    return ShownDeviceIcon(g_PortAlias[record].bIcon & 0x1F);
}

QIcon ShownDeviceIcon(int k) {
    if (k < 0 || k >= kDeviceIconCount)
        k = 0;
    if (k >= kFirstUserDeviceIcon && g_pLeftView && !g_pLeftView->m_hDeviceIcon[k].isNull())
        return g_pLeftView->m_hDeviceIcon[k];
    return DeviceIcon(k);
}

bool RunPortAliasDialog(QWidget* page, uint8_t aliasPort) {
    return CDevicePic::EditAlias(page, aliasPort);
}

} // namespace orv
