/*
 * Holds marked controls disabled while the program is busy and afterwards gives each the enabled
 * state its page wants. One BusyGate keeps the list of controls and the busy flag; each control
 * carries its mark and its wanted state as dynamic properties. An event filter on the controls
 * catches a page enabling one during the job.
 */
#include "widgets/busygate.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace orv {

namespace {

constexpr const char* kRefusedProperty = "orvBusyRefused";
constexpr const char* kWantedProperty = "orvWantsEnabled";

class BusyGate : public QObject {
public:
    void Mark(QWidget* w) {
        if (!w || IsBusyRefused(w))
            return;
        w->setProperty(kRefusedProperty, true);
        w->installEventFilter(this);
        m_controls.emplace_back(w);
        if (m_bBusy)
            Hold(w);
    }

    void Show(bool busy) {
        // A repeated busy call must stop here: a second Hold would find the controls already
        // disabled and record that as their wanted state.
        if (busy == m_bBusy)
            return;
        m_bBusy = busy;
        // A QPointer turns null when its widget is destroyed, so the list is pruned before the
        // loop dereferences the entries.
        m_controls.erase(std::remove_if(m_controls.begin(), m_controls.end(),
                                        [](const QPointer<QWidget>& w) { return w.isNull(); }),
                         m_controls.end());
        for (const QPointer<QWidget>& w : m_controls) {
            if (busy) {
                Hold(w);
            } else {
                const QVariant wanted = w->property(kWantedProperty);
                w->setProperty(kWantedProperty, QVariant());
                if (wanted.isValid())
                    Apply(w, wanted.toBool());
            }
        }
    }

    bool Busy() const { return m_bBusy; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The page enabled a held control during the job: that is what it wants afterwards; it
        // stays disabled until then.
        if (m_bBusy && !m_bApplying && event->type() == QEvent::EnabledChange) {
            // Mark installs this filter on widgets only, so the cast holds.
            auto* w = static_cast<QWidget*>(watched);
            if (!w->testAttribute(Qt::WA_ForceDisabled)) {
                w->setProperty(kWantedProperty, true);
                Apply(w, false);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Hold(QWidget* w) {
        // WA_ForceDisabled tells an explicit disable from one inherited from the parent;
        // isEnabled() would mix the two and could leave the control disabled for good.
        w->setProperty(kWantedProperty, !w->testAttribute(Qt::WA_ForceDisabled));
        Apply(w, false);
    }
    void Apply(QWidget* w, bool enabled) {
        // setEnabled sends EnabledChange synchronously, and the flag keeps eventFilter from taking
        // the gate's own change for a wish of the page.
        m_bApplying = true;
        w->setEnabled(enabled);
        m_bApplying = false;
    }

    std::vector<QPointer<QWidget>> m_controls;
    bool m_bBusy = false;
    bool m_bApplying = false;
};

BusyGate& Gate() {
    static BusyGate* gate = new BusyGate; // lives as long as the program's widgets
    return *gate;
}

} // namespace

void MarkBusyRefused(QWidget* control) {
    Gate().Mark(control);
}

bool IsBusyRefused(const QWidget* control) {
    return control && control->property(kRefusedProperty).toBool();
}

void ShowBusyState(bool busy) {
    Gate().Show(busy);
}

bool BusyStateShown() {
    return Gate().Busy();
}

} // namespace orv
