#include "widgets/controlid.h"

#include <QVariant>
#include <QWidget>

namespace orv {

namespace {
constexpr const char* kIdProperty = "orvControlId";
}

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
    const QList<QWidget*> children = owner->findChildren<QWidget*>();
    for (QWidget* w : children)
        if (ControlId(w) == id)
            return w;
    return nullptr;
}

} // namespace orv
