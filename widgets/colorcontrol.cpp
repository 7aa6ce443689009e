/*
 * Stores a control's colours and keeps a ready-made brush for each fill.
 */
#include "widgets/colorcontrol.h"

#include "widgets/colorref.h"

namespace orv {

CColorControl::CColorControl() : m_BkgndBrush(Qt::white), m_HotBkgndBrush(Qt::white) {}

CColorControl::~CColorControl() = default;

void CColorControl::SetColors(uint32_t text, uint32_t bkgnd, uint32_t hotText, uint32_t hotBkgnd) {
    m_crText = text;
    m_crBkgnd = bkgnd;
    m_crHotText = hotText;
    m_crHotBkgnd = hotBkgnd;
    // Writing m_crBkgnd directly would leave the old brush, so change colours here.
    m_BkgndBrush = QBrush(ColorFromRef(bkgnd));
    m_HotBkgndBrush = QBrush(ColorFromRef(hotBkgnd));
}

} // namespace orv
