#include "platform/qt/closewatch.h"

#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface_p.h>

#include <algorithm>
#include <vector>

namespace orv {

// Every window-system event passes here on the UI thread before Qt handles it. Qt holds one such
// handler for the process: the watches share it, installed while any exists.
class WindowCloseWatches : public QWindowSystemEventHandler {
public:
    static WindowCloseWatches& Get() {
        static WindowCloseWatches watches;
        return watches;
    }
    void Add(WindowCloseWatch* watch) {
        if (m_watches.empty())
            QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
        m_watches.push_back(watch);
    }
    void Remove(WindowCloseWatch* watch) {
        m_watches.erase(std::remove(m_watches.begin(), m_watches.end(), watch), m_watches.end());
        if (m_watches.empty())
            QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this);
    }

    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override {
        if (event->type == QWindowSystemInterfacePrivate::Close) {
            QWindow* window =
                static_cast<QWindowSystemInterfacePrivate::CloseEvent*>(event)->window;
            for (WindowCloseWatch* watch : m_watches) {
                if (window && watch->m_pWindow->windowHandle() == window) {
                    // Copied: the owner may end the watch from its handler.
                    const std::function<bool()> onClose = watch->m_onClose;
                    if (onClose())
                        return true;
                    break;
                }
            }
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }

private:
    std::vector<WindowCloseWatch*> m_watches;
};

WindowCloseWatch::WindowCloseWatch(QWidget* window, std::function<bool()> onClose)
    : m_pWindow(window), m_onClose(std::move(onClose)) {
    WindowCloseWatches::Get().Add(this);
}

WindowCloseWatch::~WindowCloseWatch() {
    WindowCloseWatches::Get().Remove(this);
}

} // namespace orv
