#pragma once
// Controls of a dialog or page are found by their numeric ids, kept as a widget property.
class QWidget;

namespace orv {

void SetControlId(QWidget* widget, int id);
// -1 when the widget has no id.
int ControlId(const QWidget* widget);
// The first descendant of owner with the id, or nullptr.
QWidget* FindControl(QWidget* owner, int id);

} // namespace orv
