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

// The running job's title (rows 1 to 7 and 10), the text with its progress (row 8,
// "%s: %d %%") and what the status says once a job is done (rows 11 to 19).
extern const KeyedText g_JobStatusText[];

// The title of a job by its runner name, in the UI language.
std::string JobTitle(const std::string& name);
// What the status says of a job that did all it was asked, while its closing box is up.
std::string JobDoneText(const std::string& name);

class CJobStatus : public IJobReceiver {
public:
    // busyChanged runs on the UI thread after a job started and after it ended (its busy flag is
    // clear again).
    CJobStatus(QStatusBar* bar, CStatusProgress* progress, std::function<void()> busyChanged);

    void OnJobStarted(const std::string& name) override;
    void OnJobFinished(const std::string& name, const JobEnd& end) override;
    void OnJobEnded(const std::string& name) override;
    void OnJobProgress(int pos) override;
    void OnJobProgressPermille(int permille) override;
    // A busy bar: it moves without a fraction.
    void OnJobProgressUnknown() override;
    void OnJobStatus(const std::string& text) override;

    // What the message pane says of the running job; empty when none runs.
    QString Text() const { return m_strText; }

private:
    void Show();

    QPointer<QStatusBar> m_bar;
    CStatusProgress* m_progress;
    std::function<void()> m_busyChanged;
    std::string m_strJob;     // the running job's name, empty when none
    std::string m_strDetail;  // what the job said of itself, if anything
    int m_iPercent = -1;      // its progress, -1 before the first report and while busy
    bool m_bFinished = false; // its body returned: its closing box is due or up
    QString m_strText;
};

} // namespace orv
