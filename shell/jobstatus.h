#pragma once
// The job runner's reports in the status bar: the progress bar, and a message-pane text that
// names the running job and where it is ("Programming: 43 %", or what the job says of itself,
// such as the devices found so far). The job's start and end are passed on to the frame, which
// shows the commands and controls that the busy rule refuses as disabled meanwhile.
#include "link/texttable.h"
#include "session/jobrunner.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <string>

class QStatusBar;

namespace orv {

class CStatusProgress;

// The running job's title (row 1 to 7) and the text with its progress (row 8, "%s: %d %%").
extern const KeyedText g_JobStatusText[];

// The title of a job by its runner name, in the UI language.
std::string JobTitle(const std::string& name);

class CJobStatus : public IJobReceiver {
public:
    // busyChanged runs on the UI thread after a job started and after it ended (its busy flag is
    // clear again).
    CJobStatus(QStatusBar* bar, CStatusProgress* progress, std::function<void()> busyChanged);

    void OnJobStarted(const std::string& name) override;
    void OnJobEnded(const std::string& name) override;
    void OnJobProgress(int pos) override;
    void OnJobProgressPermille(int permille) override;
    void OnJobStatus(const std::string& text) override;

    // What the message pane says of the running job; empty when none runs.
    QString Text() const { return m_strText; }

private:
    void Show();

    QPointer<QStatusBar> m_bar;
    CStatusProgress* m_progress;
    std::function<void()> m_busyChanged;
    std::string m_strJob;    // the running job's name, empty when none
    std::string m_strDetail; // what the job said of itself, if anything
    int m_iPercent = -1;     // its progress, -1 before the first report
    QString m_strText;
};

} // namespace orv
