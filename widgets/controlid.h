#pragma once
// Controls of a dialog or page are found by their numeric ids, kept as a widget property. Each
// owner keeps an id -> widget map, built once from its children and rebuilt only when an id is
// missing from it, so a lookup does not search the children.
#include <QWidget>

namespace orv {

void SetControlId(QWidget* widget, int id);
// -1 when the widget has no id.
int ControlId(const QWidget* widget);
// The descendant of owner with the id, or nullptr.
QWidget* FindControl(QWidget* owner, int id);
// Reports a control that is missing or of another type: a failed assertion in debug builds
// (so a test fails), a warning otherwise.
void ReportBadControl(const QWidget* owner, int id, const char* type);

// The control of id as a T; a missing control or one of another type is reported and gives
// nullptr.
template <class T> T* Control(QWidget* owner, int id) {
    QWidget* w = FindControl(owner, id);
    T* control = qobject_cast<T*>(w);
    if (!control)
        ReportBadControl(owner, id, T::staticMetaObject.className());
    return control;
}

} // namespace orv
