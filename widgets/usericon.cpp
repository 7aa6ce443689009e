/*
 * Loads the picture file of a user slot and scales it to fit 32 x 32 undistorted, so a 64 x 32
 * picture becomes 32 x 16 pixels.
 */
#include "widgets/usericon.h"

#include "link/utf16text.h"

#include <QPixmap>

namespace orv {

int LoadUserIcon(int index, const std::string& folder, std::string* path, QIcon* icon,
                 UserIconFileNote* note) {
    *icon = QIcon();
    if (!LoadUserIconPath(index, folder, path, note))
        return 0;
    QPixmap pixmap;
    if (!pixmap.load(QString::fromStdString(UsablePath(*path))) || pixmap.isNull())
        return 0;
    *icon = QIcon(pixmap.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return 1;
}

} // namespace orv
