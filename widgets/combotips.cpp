/*
 * Gives drop-down lists tooltips for names that may not fit. ShowWholeItemTexts copies each item's
 * text into its tooltip role, then repeats that for rows the model inserts or changes. It also
 * hangs an event filter on the box, which asks ComboCutsText whether the chosen text fits before
 * showing it.
 */
#include "widgets/combotips.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolTip>

namespace orv {

namespace {

void CopyTextsToTips(QAbstractItemModel* model, int first, int last) {
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model->index(row, 0);
        const QVariant text = model->data(index, Qt::DisplayRole);
        // Writing only on a difference ends the loop that setData would otherwise start through
        // dataChanged.
        if (model->data(index, Qt::ToolTipRole) != text)
            model->setData(index, text, Qt::ToolTipRole);
    }
}

// Shows the chosen item's whole text when the box has no tooltip of its own and cuts the text.
class WholeTextTip : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* combo = qobject_cast<QComboBox*>(watched);
        if (event->type() != QEvent::ToolTip || !combo || !combo->toolTip().isEmpty())
            return false;
        const QString text = combo->currentText();
        if (text.isEmpty() || !ComboCutsText(combo, text))
            return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, combo);
        // Returning true keeps the box from handling the same tooltip event again.
        return true;
    }
};

} // namespace

bool ComboCutsText(const QComboBox* combo, const QString& text) {
    QStyleOptionComboBox option;
    // The edit field's width depends on the style, the frame and editability, so the option copies
    // them from the box. Text of 120 pixels in a 100 pixel field is cut; an exact fit is not.
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    return combo->fontMetrics().horizontalAdvance(text) > field.width();
}

void ShowWholeItemTexts(QComboBox* combo) {
    // The model is taken once, so call this after the box has its final model. An empty one gives
    // last = -1 and copies nothing.
    QAbstractItemModel* model = combo->model();
    CopyTextsToTips(model, 0, model->rowCount() - 1);
    QObject::connect(
        model, &QAbstractItemModel::rowsInserted, combo,
        [model](const QModelIndex&, int first, int last) { CopyTextsToTips(model, first, last); });
    QObject::connect(model, &QAbstractItemModel::dataChanged, combo,
                     [model](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                             const QList<int>& roles) {
                         // An empty role list means that anything may have changed.
                         if (roles.isEmpty() || roles.contains(Qt::DisplayRole) ||
                             roles.contains(Qt::EditRole))
                             CopyTextsToTips(model, topLeft.row(), bottomRight.row());
                     });
    combo->installEventFilter(new WholeTextTip(combo));
}

} // namespace orv
