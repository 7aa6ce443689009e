#pragma once
// Controls whose action the busy rule refuses while a job runs (a detection, Apply All,
// programming, LAN setup, the wait for a restarting device) are shown disabled meanwhile, rather
// than ignoring a click. A page marks such a control once; the frame tells the gate when the
// busy state changes. What the page itself wants (the control's own enabled state) comes back
// when the job ends, also when the page enabled the control during the job.
class QWidget;

namespace orv {

// Marks control as refused while busy; shown disabled at once when a job runs.
void MarkBusyRefused(QWidget* control);
bool IsBusyRefused(const QWidget* control);
// Disables every marked control (busy) or gives each back its own state (not busy).
void ShowBusyState(bool busy);
bool BusyStateShown();

} // namespace orv
