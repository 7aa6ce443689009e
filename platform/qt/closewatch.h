#pragma once
// A close the window system asks for (the window manager's close button, Alt+F4) is shown to the
// window's owner before Qt handles it. Qt makes such a close at once, in whatever event loop is
// running, or, while a modal box or dialog stands over the window, drops it without a word: a
// close held back with the user's input while the window waits for a device arrives in the box
// that reports the wait's failure, and is lost there. The owner may take it and make the close
// itself once nothing holds it back.
#include <functional>

class QWidget;

namespace orv {

class WindowCloseWatch {
public:
    // onClose runs on the UI thread for each close the window system asks of window: true when
    // the owner took it, false to let Qt make it as usual. window must outlive the watch.
    WindowCloseWatch(QWidget* window, std::function<bool()> onClose);
    ~WindowCloseWatch();
    WindowCloseWatch(const WindowCloseWatch&) = delete;
    WindowCloseWatch& operator=(const WindowCloseWatch&) = delete;

private:
    QWidget* m_pWindow;
    std::function<bool()> m_onClose;
    friend class WindowCloseWatches;
};

} // namespace orv
