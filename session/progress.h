#pragma once
// How apply-to-all and the hand-built construction move the status bar's progress bar: through
// the job report of their run, the one way a job shows progress. The positions run as the bar
// has always run for them: the slow animation (a quarter of a position per step, wrapping above
// 400) and the closing sweep up to 100. Each run counts its own positions; nothing is shared
// between runs. (A detection cannot know its total: its bar is busy, IJobReport::
// ProgressUnknown.)
#include "session/jobrunner.h"

#include <functional>

namespace orv {

class ProgressSteps {
public:
    // report may be null: the positions are counted and nothing is shown.
    explicit ProgressSteps(IJobReport* report) : m_report(report) {}

    unsigned Pos() const { return m_pos; }
    // One step of the slow animation: bar := pos / 4, pos grows by 1 and wraps to 0 above 400.
    void Step();
    // The closing sweep: while pos is at most 100, bar := pos and pos grows by 4; pause (may be
    // empty) runs after each.
    void Sweep(const std::function<void()>& pause = {});
    // The bar at pos (0..100).
    void Show(int pos);

private:
    IJobReport* m_report;
    unsigned m_pos = 0;
};

} // namespace orv
