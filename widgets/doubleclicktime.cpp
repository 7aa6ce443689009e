#include "widgets/doubleclicktime.h"

#include <QApplication>

namespace orv {

void CDoubleClickTime::Set(int ms) {
    if (m_iOldDoubleClickTime >= 0)
        return;
    m_iOldDoubleClickTime = QApplication::doubleClickInterval();
    if (m_iOldDoubleClickTime != ms) {
        QApplication::setDoubleClickInterval(ms);
        m_bChanged = true;
    }
}

void CDoubleClickTime::Restore() {
    if (!m_bChanged)
        return;
    QApplication::setDoubleClickInterval(m_iOldDoubleClickTime);
    m_bChanged = false;
}

} // namespace orv
