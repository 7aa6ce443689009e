#pragma once
// The routing lines of a routing page: one transparent widget over the area between the input
// and the output buttons that paints the lines it was given. The lines themselves come from
// RoutingLines, a function of the record and the selection; the widget only draws them.
#include "session/routing.h"

#include <QLine>
#include <QWidget>

#include <vector>

namespace orv {

class CRoutingOverlay : public QWidget {
    Q_OBJECT
public:
    explicit CRoutingOverlay(QWidget* page);

    // lines with their end points in its parent's coordinates (same order); repaints.
    void SetLines(std::vector<RouteLine> lines, std::vector<QLine> ends);
    const std::vector<RouteLine>& Lines() const { return m_Lines; }
    const std::vector<QLine>& Ends() const { return m_Ends; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<RouteLine> m_Lines;
    std::vector<QLine> m_Ends;
};

} // namespace orv
