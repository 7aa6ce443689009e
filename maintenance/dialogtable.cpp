/*
 * Creates a page's child widgets from an array of CtlSpec rows and works out the room they need.
 * BuildControls makes one widget per row and tags it with its id, by which EnableControls finds it
 * later. Sizes stay unscaled in the rows and pass through the caller's scale function.
 */
#include "maintenance/dialogtable.h"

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

QWidget* MakeControl(QWidget* page, const CtlSpec& s) {
    const QString caption = s.caption ? QString::fromUtf8(s.caption) : QString();
    switch (s.kind) {
    case CtlKind::Group:
        return new QGroupBox(caption, page);
    case CtlKind::Label:
        return new QLabel(caption, page);
    case CtlKind::Check:
        return new QCheckBox(caption, page);
    case CtlKind::Radio: {
        auto* radio = new QRadioButton(caption, page);
        // Qt would otherwise link all radios under one parent into a single group; the page has to
        // keep the checks apart itself.
        radio->setAutoExclusive(false);
        return radio;
    }
    case CtlKind::Combo: {
        auto* combo = new QComboBox(page);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return combo;
    }
    case CtlKind::Button:
        return new QPushButton(caption, page);
    case CtlKind::Edit:
        return new QLineEdit(caption, page);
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
    // A kind without a case gets a plain widget, so the caller never receives null.
    return new QWidget(page);
}

} // namespace

void BuildControls(QWidget* page, const CtlSpec* specs, int count,
                   const std::function<int(int)>& scale) {
    for (int i = 0; i < count; ++i) {
        const CtlSpec& s = specs[i];
        QWidget* w = MakeControl(page, s);
        // Rows with a negative id get none and cannot be looked up.
        if (s.id >= 0)
            SetControlId(w, s.id);
        w->setGeometry(scale(s.x), scale(s.y), scale(s.w), scale(s.h));
        if (auto* table = qobject_cast<QTableWidget*>(w))
            table->verticalHeader()->setDefaultSectionSize(scale(kTableRowHeight));
        // Qt keeps a child hidden when it is added to a page already on show.
        w->show();
    }
}

// The margin is added before scaling: a right edge of 592 gives scale(600). With no rows only the
// margin remains.
void TableExtent(const CtlSpec* specs, int count, const std::function<int(int)>& scale, int* width,
                 int* height) {
    int right = 0, bottom = 0;
    for (int i = 0; i < count; ++i) {
        right = std::max(right, specs[i].x + specs[i].w);
        bottom = std::max(bottom, specs[i].y + specs[i].h);
    }
    *width = scale(right + kMargin);
    *height = scale(bottom + kMargin);
}

// Ids that are not on the page are skipped.
void EnableControls(QWidget* page, std::initializer_list<int> ids, bool enable) {
    for (int id : ids)
        if (QWidget* w = FindControl(page, id))
            w->setEnabled(enable);
}

} // namespace orv
