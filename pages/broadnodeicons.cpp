/*
 * Turns a picture number into an icon or a small marker bitmap. Icons are searched for on every
 * call, first among the function states, then in a fixed table; markers are painted afresh each
 * time.
 */
#include "pages/broadnodeicons.h"

#include "pages/core/broadnoderules.h"
#include "widgets/pictures.h"

#include <QPainter>

namespace orv {

QIcon BroadNodeIcon(int id) {
    // The state icons by the numbers the page's rules give them.
    for (int f = 0; f < kFunctionCount; ++f)
        for (int state = 0; state <= kSwitchUnknown; ++state)
            if (StateIconId(f, state) == id)
                return PictureIcon(FunctionPicture(f, state));
    struct Entry {
        int id;
        Picture picture;
    };
    // Reached only when no function state has the number, so a number found in both places shows
    // the state's picture.
    static const Entry kOthers[] = {
        {kNoPortIconId, Picture::NoPort}, {301, Picture::TemporaryOn},
        {302, Picture::TemporaryOff},     {480, Picture::TemporaryCancel},
        {474, Picture::StepUp},           {475, Picture::StepDown},
        {1223, Picture::StepUpDisabled},  {1222, Picture::StepDownDisabled},
    };
    for (const Entry& e : kOthers)
        if (e.id == id)
            return PictureIcon(e.picture);
    return {};
}

QPixmap BroadNodeBitmap(int id) {
    QColor fill;
    switch (id) {
    case 160:
        fill = QColor(40, 80, 220);
        break;
    case 161:
        fill = QColor(40, 170, 60);
        break;
    case 162:
        fill = QColor(210, 40, 40);
        break;
    case 1416:
        fill = QColor(60, 60, 60);
        break;
    case 163:
        fill = QColor(200, 200, 200);
        break;
    default:
        return {};
    }
    QPixmap pm(30, 12);
    // A new pixmap's pixels are undefined until filled; transparent keeps the margin around the
    // bar clear.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // Spans x 1 to 29 and y 2 to 10, leaving 1 pixel at each side and 2 above and below.
    p.drawRoundedRect(QRectF(1, 2, 28, 8), 3, 3);
    // Painting ends before the return value is made from pm; p's destructor would run only
    // afterwards.
    p.end();
    return pm;
}

} // namespace orv
