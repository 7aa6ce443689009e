#pragma once
// The window while the UI thread waits for a device: a link call that runs on a thread of its
// own, or a pause of the link. The window paints and answers: its menus open, and so does any
// window that opens meanwhile (a box, a dialog); the windows that stood when the wait began take
// no input, since what they would do would cut into the action that waits, and the busy rule
// refuses every device command. A wait that lasts says so: the status bar names what the
// console waits for, the commands and page controls the busy rule refuses are greyed and the
// pointer is busy. A close asked for meanwhile is made once the wait is over, and the status bar
// says so at once.
//
// It also tells the link of each action of the user's (a click or a key outside a wait and
// outside a message box): an action opens a link found down again once.
#include "link/texttable.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace orv {

// Row 1: what the status bar says while the console waits for a device; row 2: a close waits
// for the wait's end.
extern const KeyedText g_DeviceWaitText[];

class CDeviceWait : public QObject {
    Q_OBJECT
public:
    // Watches the application's input from now on.
    explicit CDeviceWait(QObject* parent = nullptr);
    ~CDeviceWait() override;

    // The link's wait hook: runs the window for a moment.
    void Tick();
    // The link's wait end hook: the wait that ran the window is over.
    void Ended();
    // A wait is under way: the hook ran, and the window has not run on its own since.
    bool Waiting() const { return m_bWaiting; }
    // The wait has lasted: it shows itself.
    bool Shown() const { return m_bShown; }
    // What the status bar says while the wait shows itself; empty when it does not.
    std::string Text() const;
    // What the status bar names while a wait shows (empty: the device's answer).
    void SetWaitingFor(const std::string& text);
    const std::string& WaitingFor() const { return m_sWaitingFor; }
    // A close waits for the end of the wait under way: the status bar says so from now on.
    void CloseWaits();

    // Called when a wait shows itself (true) and when it is over (false; also when it never
    // showed): the frame greys, or gives back, what the busy rule refuses.
    std::function<void(bool shown)> onShown;
    // Shows a status text; empty gives the pane back.
    std::function<void(const std::string& text)> statusText;

    // How long a wait lasts before it shows itself, counted from its first run of the window
    // (itself 100 ms into the wait); a wait that begins this soon after one that showed itself
    // ended shows itself at once (the next call of an action that waits long follows the last:
    // the window does not flicker between them).
    static constexpr int kShowAfterMs = 300;
    static constexpr int kGoOnWithinMs = 500;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Begin();
    void Show();
    void End();
    void ShowText();
    // The window the receiver belongs to takes input during the wait.
    bool TakesInput(QObject* receiver) const;

    bool m_bWaiting = false;
    bool m_bShown = false;
    bool m_bCloseWaits = false;
    int m_iInTick = 0;
    QElapsedTimer m_since;
    // Since a wait that showed itself ended (invalid: none did).
    QElapsedTimer m_sinceShownEnded;
    std::string m_sWaitingFor;
    // The windows shown when the wait began.
    std::vector<QPointer<QWidget>> m_stood;
};

} // namespace orv
