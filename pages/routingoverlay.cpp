/*
 * Stores the lines and end points given to SetLines and paints them paired by index; entries
 * without a partner are not drawn.
 */
#include "pages/routingoverlay.h"

#include "widgets/colorref.h"

#include <QPainter>

namespace orv {

CRoutingOverlay::CRoutingOverlay(QWidget* page) : QWidget(page) {
    // Clicks pass through to the widgets underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void CRoutingOverlay::SetLines(std::vector<RouteLine> lines, std::vector<QLine> ends) {
    m_Lines = std::move(lines);
    m_Ends = std::move(ends);
    update();
}

void CRoutingOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // End points are in the parent's coordinates: with the overlay at (80, 200), the point (100,
    // 210) is painted at (20, 10).
    p.translate(-pos());
    // Green first: the selected port's red lines stay on top where lines cross.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < m_Lines.size() && i < m_Ends.size(); ++i) {
            const bool top = m_Lines[i].color != kLineGreen;
            if (top != (pass == 1))
                continue;
            p.setPen(QPen(ColorFromRef(m_Lines[i].color), 1));
            p.drawLine(m_Ends[i]);
        }
    }
}

} // namespace orv
