#include "shell/devicewait.h"

#include "link/common.h"
#include "link/conlink.h"
#include "platform/trace.h"
#include "session/busyflags.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>

namespace orv {

// clang-format off
const KeyedText g_DeviceWaitText[] = {
    {"1", "Waiting for the device to answer", "正在等待裝置回應", "正在等待设备响应"},
    {"2", "Orvanta closes once the device has answered or its wait is over",
     "裝置回應或等待結束後，Orvanta 即會關閉", "设备响应或等待结束后，Orvanta 即会关闭"},
    {"**", nullptr, nullptr, nullptr},
};
// clang-format on

namespace {

// The user's own input: what could start something in the window that receives it.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// What starts an action of the user's.
bool StartsAnAction(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::KeyPress:
        return !static_cast<const QKeyEvent*>(event)->isAutoRepeat();
    default:
        return false;
    }
}

} // namespace

CDeviceWait::CDeviceWait(QObject* parent) : QObject(parent) {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

CDeviceWait::~CDeviceWait() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (m_bShown)
        QApplication::restoreOverrideCursor();
}

void CDeviceWait::SetWaitingFor(const std::string& text) {
    m_sWaitingFor = text;
    if (m_bShown)
        ShowText();
}

void CDeviceWait::CloseWaits() {
    if (!m_bWaiting)
        return;
    m_bCloseWaits = true;
    // Said at once, however short the wait has been so far.
    if (!m_bShown)
        Show();
    else
        ShowText();
}

void CDeviceWait::Tick() {
    if (!m_bWaiting)
        Begin();
    // The busy rule refuses every device command while the window runs under the wait, and
    // what the commands show reads it.
    const int outer = g_bDeviceWaitBusy.exchange(1);
    const bool goesOn = m_sinceShownEnded.isValid() && m_sinceShownEnded.elapsed() < kGoOnWithinMs;
    if (!m_bShown && (goesOn || m_since.elapsed() >= kShowAfterMs))
        Show();
    ++m_iInTick;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --m_iInTick;
    g_bDeviceWaitBusy = outer;
}

void CDeviceWait::Begin() {
    m_bWaiting = true;
    m_since.start();
    m_stood.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            m_stood.emplace_back(w);
}

void CDeviceWait::Show() {
    ORV_TRACE("CDeviceWait: the wait shows itself\r\n");
    m_bShown = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    ShowText();
    if (onShown)
        onShown(true);
}

std::string CDeviceWait::Text() const {
    if (!m_bShown)
        return {};
    if (m_bCloseWaits)
        return LocalText(g_DeviceWaitText, 2);
    if (!m_sWaitingFor.empty())
        return m_sWaitingFor;
    return LocalText(g_DeviceWaitText, 1);
}

void CDeviceWait::ShowText() {
    if (m_bShown && statusText)
        statusText(Text());
}

void CDeviceWait::Ended() {
    // A box or dialog opened inside the wait ran a wait of its own: the outer one goes on.
    if (m_iInTick || !m_bWaiting)
        return;
    End();
}

void CDeviceWait::End() {
    const bool shown = m_bShown;
    m_bWaiting = false;
    m_bShown = false;
    m_stood.clear();
    if (shown)
        m_sinceShownEnded.start();
    else
        m_sinceShownEnded.invalidate();
    if (shown) {
        QApplication::restoreOverrideCursor();
        // The close made now says what it does itself.
        m_bCloseWaits = false;
        if (statusText)
            statusText({});
    }
    // Whatever read the commands' states during the wait read them greyed.
    if (onShown)
        onShown(false);
}

bool CDeviceWait::TakesInput(QObject* receiver) const {
    auto* widget = qobject_cast<QWidget*>(receiver);
    // A window-system window passes its events on to its widgets, which are asked in turn.
    if (!widget)
        return true;
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<QMenuBar*>(w))
            return true;
    const QWidget* window = widget->window();
    for (const QPointer<QWidget>& stood : m_stood)
        if (stood == window)
            return false;
    return true;
}

bool CDeviceWait::eventFilter(QObject* watched, QEvent* event) {
    if (m_iInTick)
        return IsUserInput(event->type()) && !TakesInput(watched);
    // A click or a key on anything but a message box is a new action (the box's answer is part
    // of the action that showed it).
    if (StartsAnAction(event)) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && !qobject_cast<QMessageBox*>(widget->window()))
            ConNoteUserAction();
    }
    return false;
}

} // namespace orv
