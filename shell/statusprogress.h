#pragma once
// The progress bar in its status-bar pane (0 to 100; 0 to 1000 for a job that counts in per
// mille; 0 to 0, a busy bar, for one that cannot know its total). The setters may be called from
// any thread; the change is made on the UI thread.
#include <QProgressBar>

class QStatusBar;

namespace orv {

inline constexpr int kProgressPaneId = 59148;

class CStatusProgress : public QProgressBar {
    Q_OBJECT
public:
    explicit CStatusProgress(QWidget* parent = nullptr);

    // Puts the control into the status bar as the pane paneId, range 0 to 100 at 0.
    bool Create(QStatusBar* bar, int paneId);
    void Reposition();

    // Any thread.
    void SetPos(int pos);
    void SetRange(int low, int high);
};

} // namespace orv
