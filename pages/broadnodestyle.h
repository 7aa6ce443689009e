#pragma once
// What both files of the port-control page share: the colours of its buttons, the tooltip time,
// the property that names the icon a control shows, the buttons' cursor and the text rows.
#include "link/common.h"
#include "pages/core/broadnoderules.h"

#include <QCursor>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace orv::broadnode {

inline constexpr uint32_t kApplyBkgnd = 0x00D6E7E7;
inline constexpr uint32_t kApplyTextChanged = 200; // dark red
inline constexpr uint32_t kPortBorder = 0x00050FFF;
inline constexpr uint32_t kPortFace = 0x00FFFFFF;
inline constexpr uint32_t kTempFace = 0x00BEC8FF;
inline constexpr int kTooltipMs = 30000;
inline constexpr const char* kIconIdProperty = "orvIconId";

inline const QCursor* ButtonCursor() {
    static const QCursor cursor(Qt::PointingHandCursor);
    return &cursor;
}

inline QString Local(int row) {
    return QString::fromUtf8(LocalText(g_BroadNodeText, row));
}

inline void SetIconId(QWidget* w, int id) {
    w->setProperty(kIconIdProperty, id);
}

} // namespace orv::broadnode
