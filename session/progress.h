#pragma once
// How apply-to-all and the hand-built construction move the status bar's progress bar: through
// the job report of their run, the one way a job shows progress. A run that knows how many steps
// it will make (apply-to-all counts its commands before it sends one) moves the bar in
// proportion to the steps made; one that does not moves it a quarter of a position per step,
// as the bar has always run for them. Either way the bar only moves forward, however many steps
// a run makes, and the closing sweep takes it on to its end. Each run counts its own positions;
// nothing is shared between runs. (A detection cannot know its total: its bar is busy,
// IJobReport::ProgressUnknown.)
#include "session/jobrunner.h"

#include <functional>

namespace orv {

class ProgressSteps {
public:
    // report may be null: the positions are counted and nothing is shown. total: the steps the
    // run will make, 0 when it cannot know.
    explicit ProgressSteps(IJobReport* report, unsigned total = 0)
        : m_report(report), m_total(total) {}

    // The steps made so far.
    unsigned Pos() const { return m_pos; }
    // One step: the bar shows the part of the run made before it (steps made x 100 / total, or
    // steps made / 4 without a total), never more than 100 and never less than it showed.
    void Step();
    // The closing sweep: from where the bar stands up to 100 in fours, the last at 100; pause
    // (may be empty) runs after each.
    void Sweep(const std::function<void()>& pause = {});
    // The bar at pos (0..100).
    void Show(int pos);

private:
    IJobReport* m_report;
    unsigned m_total;
    unsigned m_pos = 0;
    int m_shown = 0; // where the bar stands
};

} // namespace orv
