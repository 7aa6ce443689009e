#include "session/progress.h"

#include <algorithm>

namespace orv {

void ProgressSteps::Show(int pos) {
    m_shown = pos;
    if (m_report)
        m_report->Progress(pos);
}

void ProgressSteps::Step() {
    const unsigned long long made = m_pos;
    const unsigned long long part = m_total ? made * 100 / m_total : made / 4;
    // A run that makes more steps than it counted holds the bar at its end.
    Show(std::max(m_shown, static_cast<int>(std::min<unsigned long long>(part, 100))));
    ++m_pos;
}

void ProgressSteps::Sweep(const std::function<void()>& pause) {
    while (m_shown < 100) {
        Show(std::min(m_shown + 4, 100));
        if (pause)
            pause();
    }
}

} // namespace orv
