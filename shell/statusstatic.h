#pragma once
// The link icon in its status-bar pane: idle, busy, or down (the link the user opened went down
// and comes back at the next use). SetBusy may be called from any thread; the change is made on
// the UI thread.
#include <QLabel>

class QStatusBar;

namespace orv {

inline constexpr int kLinkIconPaneId = 59147;

class CStatusStatic : public QLabel {
    Q_OBJECT
public:
    explicit CStatusStatic(QWidget* parent = nullptr);

    // Puts the control into the status bar as the pane paneId, showing the idle icon.
    bool Create(QStatusBar* bar, int paneId);
    // Keeps the control on top of its pane; the status bar's layout sizes it.
    void Reposition();

    // Any thread.
    void SetBusy(bool busy);
    bool IsBusy() const { return m_bBusy; }
    // UI thread.
    void SetDown(bool down);
    bool IsDown() const { return m_bDown; }

    static QPixmap LinkPixmap(bool busy, bool down = false);

private:
    void Apply(bool busy);
    bool m_bBusy = false;
    bool m_bDown = false;
};

} // namespace orv
