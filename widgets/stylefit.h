#pragma once
// Controls placed from a table at fixed pixel sizes meet fonts and styles the table did not know:
// a check box 12 pixels high shows only a stroke of its indicator, a caption in another language
// is wider than its control. These functions grow such controls to what their style and their
// text need while keeping the table's places: a control grows to the right (a centred caption on
// both sides, a right-aligned one to the left) and keeps its vertical centre; a group box grows
// to frame what it framed. Controls that a layout manages are left to the layout.
#include <QSize>

class QWidget;

namespace orv {

// The least size control needs for its style and text; an invalid size when the control has no
// such need (a picture, a slider, a widget of its own).
QSize StyleNeededSize(const QWidget* control);

// Grows the controls of owner (its children, and the children of its group boxes) to at least
// StyleNeededSize, and the group boxes to hold what they frame. Returns the extent of owner's
// children (their bottom-right corner) plus margin.
QSize FitControlsToStyle(QWidget* owner, int margin);

// The bottom-right corner of owner's children plus margin (children hidden on purpose and
// windows do not count).
QSize ChildrenExtent(const QWidget* owner, int margin);

} // namespace orv
