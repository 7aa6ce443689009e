/*
 * Turns a table of rows into child widgets of a page, and later finds them by id to move, enable
 * or disable them. BuildControls offers each row to the make hook first and falls back to a
 * standard Qt widget. Positions and sizes pass through the caller's scale function. BuildControls
 * has to run before PlaceControls and EnableControls, which skip ids they cannot find.
 */
#include "widgets/controltable.h"

#include "widgets/controlid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>

namespace orv {

namespace {

constexpr int kMargin = 8;
constexpr int kTableRowHeight = 20;

QWidget* MakeStandard(QWidget* page, const ControlRow& r, const QString& text) {
    switch (r.kind) {
    case CtlKind::Group:
        return new QGroupBox(text, page);
    case CtlKind::Label:
        return new QLabel(text, page);
    case CtlKind::Icon:
        // The row's text is not used, so an icon label starts out empty.
        return new QLabel(page);
    case CtlKind::Check:
        return new QCheckBox(text, page);
    case CtlKind::Radio:
        return new QRadioButton(text, page);
    case CtlKind::Combo:
        return new QComboBox(page);
    case CtlKind::Button:
        return new QPushButton(text, page);
    case CtlKind::Edit:
        return new QLineEdit(text, page);
    case CtlKind::Table: {
        auto* table = new QTableWidget(page);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setShowGrid(true);
        table->verticalHeader()->setVisible(false);
        return table;
    }
    }
    // A page's own kinds, numbered from 100, end here as plain widgets when the make hook returned
    // nothing for them.
    return new QWidget(page);
}

} // namespace

void BuildControls(QWidget* page, std::span<const ControlRow> rows,
                   const std::function<int(int)>& scale, const ControlHooks& hooks) {
    for (const ControlRow& r : rows) {
        // A text hook replaces the fixed caption completely, even when it returns an empty string.
        const QString text = hooks.text ? hooks.text(r)
                             : r.text   ? QString::fromUtf8(r.text)
                                        : QString();
        QWidget* w = hooks.make ? hooks.make(page, r, text) : nullptr;
        if (!w)
            w = MakeStandard(page, r, text);
        if (r.id >= 0)
            SetControlId(w, r.id);
        w->setGeometry(scale(r.x), scale(r.y), scale(r.w), scale(r.h));
        // Testing the widget's type instead of the row's kind also covers tables that the make
        // hook created.
        if (auto* table = qobject_cast<QTableWidget*>(w))
            table->verticalHeader()->setDefaultSectionSize(scale(kTableRowHeight));
        if (hooks.tweak)
            hooks.tweak(w, r);
        // A child added to an already visible page stays hidden until it is shown.
        w->show();
    }
}

void PlaceControls(QWidget* page, std::span<const ControlRow> rows,
                   const std::function<int(int)>& scale) {
    for (const ControlRow& r : rows)
        if (QWidget* w = r.id >= 0 ? FindControl(page, r.id) : nullptr)
            w->setGeometry(scale(r.x), scale(r.y), scale(r.w), scale(r.h));
}

void DialogTemplateTweaks(QWidget* control, const ControlRow& row) {
    // The casts trust the row's kind, so a make hook combined with these tweaks must return a real
    // QRadioButton or QComboBox for such rows.
    if (row.kind == CtlKind::Radio)
        static_cast<QRadioButton*>(control)->setAutoExclusive(false);
    else if (row.kind == CtlKind::Combo)
        static_cast<QComboBox*>(control)->setSizeAdjustPolicy(
            QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

ControlHooks DialogTemplateHooks() {
    ControlHooks hooks;
    hooks.tweak = DialogTemplateTweaks;
    return hooks;
}

void TableExtent(std::span<const ControlRow> rows, const std::function<int(int)>& scale, int* width,
                 int* height) {
    // The margin is added before scaling: a furthest right edge of 100 gives scale(108), which is
    // 135 at 1250 / 1000. An empty table gives just the scaled margin.
    int right = 0, bottom = 0;
    for (const ControlRow& r : rows) {
        right = std::max(right, r.x + r.w);
        bottom = std::max(bottom, r.y + r.h);
    }
    *width = scale(right + kMargin);
    *height = scale(bottom + kMargin);
}

void EnableControls(QWidget* page, std::initializer_list<int> ids, bool enable) {
    for (int id : ids)
        if (QWidget* w = FindControl(page, id))
            w->setEnabled(enable);
}

} // namespace orv
