#pragma once
// A page's controls as a table, the way a dialog template lists them: id, kind, place and size in
// pixels at 96 dpi, and a text row. Every control is a direct child of the page (a group box only
// frames the controls drawn over it) and is found later by its id.
#include <QString>

#include <functional>
#include <initializer_list>
#include <span>

class QWidget;

namespace orv {

// The kinds every page shares. A page numbers its own kinds from OwnKind(0) and makes them in
// its make hook.
enum class CtlKind : int { Group, Label, Icon, Check, Radio, Combo, Button, Edit, Table };

constexpr CtlKind OwnKind(int n) {
    return static_cast<CtlKind>(100 + n);
}

struct ControlRow {
    int id; // -1: a static control nobody looks up
    CtlKind kind;
    int x, y, w, h;
    int textRow = 0;            // a row of the page's text table (0: none); the page reads it
    const char* text = nullptr; // the template's own caption, UTF-8 (nullptr: none)
};

struct ControlHooks {
    // Makes a control of the page's own kinds (or takes over a standard one); nullptr: the
    // standard control of the row's kind.
    std::function<QWidget*(QWidget* page, const ControlRow& row, const QString& text)> make;
    // Per-id or per-kind settings, once the control has its id and geometry.
    std::function<void(QWidget* control, const ControlRow& row)> tweak;
    // The caption of a row; by default its fixed text.
    std::function<QString(const ControlRow& row)> text;
};

// Creates the controls in table order (so later ones lie above earlier ones) at the geometry
// scaled by scale, and shows them. Standard radio buttons keep Qt's own exclusive grouping.
void BuildControls(QWidget* page, std::span<const ControlRow> rows,
                   const std::function<int(int)>& scale, const ControlHooks& hooks = {});

// Moves the table's controls to the geometry scaled by scale (a page made before the DPI scale
// was known).
void PlaceControls(QWidget* page, std::span<const ControlRow> rows,
                   const std::function<int(int)>& scale);

// The settings of a dialog template's controls: radio buttons not grouped automatically (their
// owner checks them) and drop-down lists sized to their contents.
void DialogTemplateTweaks(QWidget* control, const ControlRow& row);

// Hooks with only DialogTemplateTweaks.
ControlHooks DialogTemplateHooks();

// The bottom-right corner of the table's controls, scaled, plus a margin: the page's size.
void TableExtent(std::span<const ControlRow> rows, const std::function<int(int)>& scale, int* width,
                 int* height);

// Enables or disables the controls with the ids (missing ids are skipped).
void EnableControls(QWidget* page, std::initializer_list<int> ids, bool enable);

} // namespace orv
