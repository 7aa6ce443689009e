/*
 * Finds widgets by a numeric id stored as a dynamic property. FindControl creates a ControlMap
 * under the owner on first use; the map answers from its cache and walks the owner's children
 * again only when the cached answer is absent or stale.
 */
#include "widgets/controlid.h"

#include <QPointer>
#include <QVariant>
#include <QtGlobal>

#include <unordered_map>

namespace orv {

namespace {

constexpr const char* kIdProperty = "orvControlId";
constexpr const char* kMapName = "orvControlMap";

// Lives as a child of the owner, so it goes with it.
class ControlMap : public QObject {
public:
    explicit ControlMap(QWidget* owner) : QObject(owner), m_owner(owner) {
        setObjectName(kMapName);
    }
    QWidget* Find(int id) {
        if (QWidget* w = Lookup(id))
            return w;
        Rebuild();
        return Lookup(id);
    }

private:
    QWidget* Lookup(int id) const {
        // QPointer turns null when its widget is deleted, so a dead entry counts as a miss and
        // leads to a rebuild.
        auto it = m_controls.find(id);
        if (it == m_controls.end() || !it->second)
            return nullptr;
        // A control that moved to another owner or changed its id no longer counts.
        QWidget* w = it->second;
        return ControlId(w) == id && m_owner->isAncestorOf(w) ? w : nullptr;
    }
    void Rebuild() {
        m_controls.clear();
        for (QWidget* w : m_owner->findChildren<QWidget*>()) {
            const int id = ControlId(w);
            // Widgets without an id report -1 and stay out of the map.
            if (id >= 0)
                m_controls.emplace(id, w); // the first in tree order wins
        }
    }
    QWidget* m_owner;
    std::unordered_map<int, QPointer<QWidget>> m_controls;
};

} // namespace

void SetControlId(QWidget* widget, int id) {
    widget->setProperty(kIdProperty, id);
}

int ControlId(const QWidget* widget) {
    QVariant v = widget->property(kIdProperty);
    return v.isValid() ? v.toInt() : -1;
}

QWidget* FindControl(QWidget* owner, int id) {
    if (!owner)
        return nullptr;
    // ControlMap has no Q_OBJECT, so its object name identifies it. Searching direct children only
    // avoids picking up the map of a nested owner.
    auto* map = owner->findChild<ControlMap*>(kMapName, Qt::FindDirectChildrenOnly);
    if (!map)
        map = new ControlMap(owner);
    return map->Find(id);
}

void ReportBadControl(const QWidget* owner, int id, const char* type) {
    // The byte array must outlive the qWarning call that reads its constData.
    const QByteArray name = owner ? owner->objectName().toUtf8() : QByteArray("(none)");
    qWarning("Control %d of %s is missing or not a %s", id, name.constData(), type);
    Q_ASSERT_X(false, "Control", "a control id is missing or of another type");
}

} // namespace orv
