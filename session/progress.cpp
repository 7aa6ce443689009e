#include "session/progress.h"

namespace orv {

void ProgressSteps::Show(int pos) {
    if (m_report)
        m_report->Progress(pos);
}

void ProgressSteps::Step() {
    Show(static_cast<int>(m_pos / 4));
    const unsigned pos = m_pos + 1;
    m_pos = pos > 400 ? 0 : pos;
}

void ProgressSteps::Sweep(const std::function<void()>& pause) {
    while (m_pos <= 100) {
        Show(static_cast<int>(m_pos));
        m_pos += 4;
        if (pause)
            pause();
    }
}

} // namespace orv
