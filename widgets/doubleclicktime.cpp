/*
 * Overrides Qt's application-wide double-click interval and can undo it: with 400 found and 280
 * set, Restore brings back 400.
 */
#include "widgets/doubleclicktime.h"

#include <QApplication>

namespace orv {

void CDoubleClickTime::Set(int ms) {
    // The found value survives Restore, so one object overrides the interval only once.
    if (m_iOldDoubleClickTime >= 0)
        return;
    m_iOldDoubleClickTime = QApplication::doubleClickInterval();
    if (m_iOldDoubleClickTime != ms) {
        QApplication::setDoubleClickInterval(ms);
        m_iSetTo = ms;
        m_bChanged = true;
    }
}

void CDoubleClickTime::Restore() {
    if (!m_bChanged)
        return;
    m_bChanged = false;
    // Someone who set another value since keeps it.
    if (QApplication::doubleClickInterval() == m_iSetTo)
        QApplication::setDoubleClickInterval(m_iOldDoubleClickTime);
}

} // namespace orv
