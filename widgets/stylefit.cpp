/*
 * Enlarges controls that are too small for their font and style, without moving them more than
 * their alignment asks. FitControlsToStyle starts FitChildren, which passes each child outside a
 * layout to FitOne; that takes the need from StyleNeededSize and the new rectangle from Grown.
 * Containers without a layout are entered first, so inner controls are fitted before their group
 * box. Group boxes are then widened around siblings drawn inside them and around their own
 * children. The extent is measured last, from the final rectangles.
 */
#include "widgets/stylefit.h"

#include "widgets/colorbutton.h"
#include "widgets/elidedlabel.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace orv {

namespace {

// Space between a push button's caption and its edge, beyond the style's own margin.
constexpr int kCaptionPadding = 2;

bool ManagedByLayout(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(const_cast<QWidget*>(w)) >= 0;
}

// The class name is compared exactly because a cast to QWidget would accept every widget; a
// subclass of QWidget is therefore not entered.
bool IsPlainContainer(const QWidget* w) {
    return qobject_cast<const QGroupBox*>(w) ||
           std::string_view(w->metaObject()->className()) == "QWidget";
}

// Adds the edge and padding on both sides of caption and icon. With a button margin of 6 and a
// frame of 2 the edge is 5, so a caption 40 wide and 14 high needs 40 + 2 * (5 + 2) = 54 by 14 + 2
// * 5 = 24. With neither caption nor icon the size is invalid, meaning no need.
QSize PushButtonNeed(const QPushButton* b) {
    const QFontMetrics fm(b->font());
    int width = b->text().isEmpty() ? 0 : fm.horizontalAdvance(b->text());
    int height = fm.height();
    const QIcon icon = qobject_cast<const CColorButton*>(b)
                           ? static_cast<const CColorButton*>(b)->m_hIcon
                           : b->icon();
    if (!icon.isNull()) {
        // The gap of 4 is added only when a caption stands beside the icon.
        width += b->iconSize().width() + (width ? 4 : 0);
        height = std::max(height, b->iconSize().height());
    }
    if (width == 0)
        return {};
    int edge = CColorButton::kEdge;
    if (!qobject_cast<const CColorButton*>(b))
        edge = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) / 2 +
               b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    return QSize(width + 2 * (edge + kCaptionPadding), height + 2 * edge);
}

// A control's rectangle grown to need: to the right (a centred caption on both sides, a
// right-aligned one to the left), about its vertical centre, never above its parent's top.
QRect Grown(const QWidget* w, const QRect& r, const QSize& need) {
    // A centred control at left 10, 20 wide and needing 30, moves to left 5 and becomes 30 wide.
    QRect g = r;
    const int extraWidth = std::max(0, need.width() - r.width());
    const int extraHeight = std::max(0, need.height() - r.height());
    Qt::Alignment align = Qt::AlignLeft;
    if (auto* label = qobject_cast<const QLabel*>(w))
        align = label->alignment();
    // An indicator without a caption stands in its column: it grows about its centre.
    if ((qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) &&
        static_cast<const QAbstractButton*>(w)->text().isEmpty())
        align = Qt::AlignHCenter;
    if (align & Qt::AlignHCenter)
        g.setLeft(r.left() - extraWidth / 2);
    else if (align & Qt::AlignRight)
        g.setLeft(r.left() - extraWidth);
    // setLeft and setTop keep the opposite edge and so change the size; width and height must be
    // set after them.
    g.setWidth(r.width() + extraWidth);
    g.setTop(std::max(0, r.top() - extraHeight / 2));
    g.setHeight(r.height() + extraHeight);
    return g;
}

void FitChildren(QWidget* owner);

void FitOne(QWidget* w) {
    if (IsPlainContainer(w) && !w->layout())
        FitChildren(w);
    const QSize need = StyleNeededSize(w);
    // A need with a 0 in it is still valid: it makes no demand in that direction.
    if (!need.isValid())
        return;
    const QRect r = w->geometry();
    if (r.width() >= need.width() && r.height() >= need.height())
        return;
    w->setGeometry(Grown(w, r, need));
}

void FitChildren(QWidget* owner) {
    std::vector<QWidget*> children;
    // The rectangles before any growth; what a group box framed can only be judged from these.
    std::map<QWidget*, QRect> before;
    for (QObject* o : owner->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || ManagedByLayout(w))
            continue;
        children.push_back(w);
        before[w] = w->geometry();
    }
    for (QWidget* w : children)
        FitOne(w);
    // A group box drawn under other controls grows with what it framed, keeping its margins.
    for (QWidget* w : children) {
        auto* group = qobject_cast<QGroupBox*>(w);
        if (!group)
            continue;
        const QRect frame = before[group];
        QRect wanted = group->geometry();
        for (QWidget* other : children) {
            if (other == group || !frame.contains(before[other]))
                continue;
            const QRect was = before[other];
            const QRect now = other->geometry();
            // The old distance to the frame is kept: with the frame's right at 199 and a control's
            // right going from 189 to 209, the frame's right becomes 219.
            wanted.setRight(std::max(wanted.right(), now.right() + (frame.right() - was.right())));
            wanted.setBottom(
                std::max(wanted.bottom(), now.bottom() + (frame.bottom() - was.bottom())));
        }
        if (wanted != group->geometry())
            group->setGeometry(wanted);
    }
    // A group box whose own children grew holds them.
    for (QWidget* w : children) {
        auto* group = qobject_cast<QGroupBox*>(w);
        if (!group || group->layout())
            continue;
        const QSize inner = ChildrenExtent(group, 6);
        // expandedTo takes the larger value in each direction, so the box does not shrink in
        // either.
        if (inner.width() > group->width() || inner.height() > group->height())
            group->resize(group->size().expandedTo(inner));
    }
}

} // namespace

QSize StyleNeededSize(const QWidget* w) {
    if (auto* elided = qobject_cast<const CElidedLabel*>(w))
        return QSize(0, elided->minimumSizeHint().height());
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull())
            return {};
        return label->sizeHint();
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return w->sizeHint();
    if (auto* button = qobject_cast<const QPushButton*>(w))
        return PushButtonNeed(button);
    // Width 0 keeps the table's width; only the height has to fit the style.
    if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w))
        return QSize(0, w->sizeHint().height());
    if (qobject_cast<const QAbstractSpinBox*>(w))
        return w->sizeHint();
    if (auto* group = qobject_cast<const QGroupBox*>(w)) {
        if (group->title().isEmpty())
            return {};
        // Only the title's width counts here; the height follows from the contents in FitChildren.
        return QSize(group->minimumSizeHint().width(), 0);
    }
    return {};
}

QSize FitControlsToStyle(QWidget* owner, int margin) {
    FitChildren(owner);
    return ChildrenExtent(owner, margin);
}

QSize ChildrenExtent(const QWidget* owner, int margin) {
    int right = 0, bottom = 0;
    for (QObject* o : owner->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // isVisibleTo also works before owner is shown, when isVisible would be false for every
        // child.
        if (!w || w->isWindow() || !w->isVisibleTo(owner))
            continue;
        // QRect::right() is left + width - 1, hence the + 1: left 10 and width 20 give 30.
        right = std::max(right, w->geometry().right() + 1);
        bottom = std::max(bottom, w->geometry().bottom() + 1);
    }
    return QSize(right + margin, bottom + margin);
}

} // namespace orv
