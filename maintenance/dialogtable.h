#pragma once
// The controls of a maintenance page as a table, the way a dialog template lists them: id, kind,
// place and size in pixels at 96 dpi, and caption. Every control is a direct child of the page
// (a group box only frames the controls drawn over it), found later by its id.
#include <functional>

class QWidget;

namespace orv {

enum class CtlKind { Group, Label, Check, Radio, Combo, Button, Edit, Table };

struct CtlSpec {
    int id; // -1: a static control nobody looks up
    CtlKind kind;
    int x, y, w, h;
    const char* caption; // UTF-8; nullptr for none
};

// Creates the controls in table order (so later ones lie above earlier ones) at the geometry
// scaled by scale. Radio buttons are not grouped automatically: their owner checks them.
void BuildControls(QWidget* page, const CtlSpec* specs, int count,
                   const std::function<int(int)>& scale);

// The bottom-right corner of the table's controls, scaled, plus a margin: the page's size.
void TableExtent(const CtlSpec* specs, int count, const std::function<int(int)>& scale, int* width,
                 int* height);

// Enables or disables the controls with the ids (missing ids are skipped).
void EnableControls(QWidget* page, std::initializer_list<int> ids, bool enable);

} // namespace orv
