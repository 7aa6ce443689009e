/*
 * A push button that paints itself with its own colours for text, fill, hover and border, plus an
 * optional icon. The setters store a value and request a repaint, and paintEvent derives the whole
 * look from the stored state. Hover begins with a mouse move, which starts a timer; it ends
 * through EndHover, either when the timer finds the cursor outside or when a leave event arrives.
 * ReplaceButton swaps an existing control for such a button.
 */
#include "widgets/colorbutton.h"

#include "widgets/colorref.h"
#include "widgets/controlid.h"

#include <QCursor>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace orv {

namespace {

// A colour as a disabled control shows it: its grey, half way to the grey of the face under it.
QColor GreyedColor(const QColor& color, const QColor& under) {
    // For example, black (0) over a face of grey 240 becomes grey 120.
    const int grey = (qGray(color.rgb()) + qGray(under.rgb())) / 2;
    return QColor(grey, grey, grey);
}

} // namespace

CColorButton::CColorButton(QWidget* parent) : QPushButton(parent) {
    // Hover starts with the first mouse move, as with the buttons the pages had before.
    setMouseTracking(true);
}

CColorButton::~CColorButton() = default;

void CColorButton::SetButtonColors(uint32_t border, uint32_t face) {
    m_crBorder = border;
    m_crFace = face;
    update();
}

// Switches m_crFace as the fill and the border around the icon on or off; the colours set by
// SetButtonColors have no effect until then.
void CColorButton::EnableButtonColors(int enable) {
    m_bUseButtonColors = enable;
    update();
}

QIcon CColorButton::SetIcon(const QIcon& icon) {
    QIcon previous = m_hIcon;
    m_hIcon = icon;
    setIcon(icon);
    return previous;
}

// Only the pointer is kept, and enterEvent dereferences it again, so the cursor must outlive the
// button or be cleared with null first.
void CColorButton::SetCursorHandle(const QCursor* cursor) {
    m_hCursor = cursor;
    if (cursor)
        setCursor(*cursor);
    else
        unsetCursor();
}

void CColorButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The palette is read once; while m_bBkCached stays set, later palette changes do not reach
    // the fill.
    if (!m_bBkCached) {
        m_crCachedBk = RefFromColor(palette().color(QPalette::Button));
        m_bBkCached = 1;
    }
    const bool pressed = isDown();
    const bool disabled = !isEnabled();
    const QString caption = text();

    QStyleOptionButton frame;
    frame.initFrom(this);
    frame.rect = rect();
    frame.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &frame, &p, this);

    const QRect face = rect().adjusted(kEdge, kEdge, -kEdge, -kEdge);
    // Disabled wins over hover, and hover over m_crFace. Equal hot and normal backgrounds mean the
    // button has no hover fill, so the next choice applies.
    uint32_t fill = m_crCachedBk;
    if (disabled)
        fill = m_crCachedBk;
    else if (m_bHover && m_crHotBkgnd != m_crBkgnd)
        fill = m_crHotBkgnd;
    else if (m_bUseButtonColors)
        fill = m_crFace;
    // This covers the middle of the style's panel, leaving only a rim of kEdge pixels that shows
    // raised or sunken.
    p.fillRect(face, ColorFromRef(fill));

    if (!m_hIcon.isNull()) {
        const int size = m_iIconSize & 0xFF;
        // Centred, then moved 2 pixels right and down: a face 44 wide with an icon size of 32
        // gives x = 6 + 2 = 8.
        const int x = (face.width() - size) / 2 + 2;
        const int y = (face.height() - size) / 2 + 2;
        // A disabled button must not look live: its icon and its border are greyed.
        p.drawPixmap(x, y,
                     m_hIcon.pixmap(QSize(32, 32), disabled ? QIcon::Disabled : QIcon::Normal));
        if (m_bUseButtonColors) {
            QColor border = ColorFromRef(m_crBorder);
            if (disabled)
                border = GreyedColor(border, ColorFromRef(fill));
            p.setPen(QPen(border, 0));
            p.setBrush(Qt::NoBrush);
            // An outline covers one pixel more than its rectangle's width and height, so with 2
            // taken off, one free column and row remain at the right and bottom.
            p.drawRect(QRect(face.left(), face.top(), face.width() - 2, face.height() - 2));
        }
    }

    if (!caption.isEmpty()) {
        const QFontMetrics metrics(font());
        const QSize size(metrics.horizontalAdvance(caption), metrics.height());
        const int cx = face.left() + face.width() / 2;
        const int cy = face.top() + face.height() / 2;
        QPoint at(cx - size.width() / 2, cy - size.height() / 2);
        if (pressed)
            at += QPoint(1, 1);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
        if (disabled) {
            // Embossed: a light copy one pixel down and right under the dark caption.
            p.setPen(palette().color(QPalette::Light));
            p.drawText(QRect(at + QPoint(1, 1), size), flags, caption);
            p.setPen(palette().color(QPalette::Disabled, QPalette::Dark));
            p.drawText(QRect(at, size), flags, caption);
        } else {
            // The hot text colour applies on hover even where the fill does not change.
            p.setPen(ColorFromRef(m_bHover ? m_crHotText : m_crText));
            p.drawText(QRect(at, size), flags, caption);
        }
    }
}

void CColorButton::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bHover) {
        m_bHover = 1;
        update();
        // One timer serves the whole hover; EndHover resets the id to 0 so that the next hover can
        // start another.
        if (!m_nTimerId)
            m_nTimerId = startTimer(static_cast<int>(m_nTimerElapse));
    }
    QPushButton::mouseMoveEvent(event);
}

void CColorButton::timerEvent(QTimerEvent* event) {
    // Other timer ids go to the base class, which runs its own timers, such as the one for
    // auto-repeat.
    if (event->timerId() == m_nTimerId) {
        if (!rect().contains(mapFromGlobal(QCursor::pos())))
            EndHover();
        return;
    }
    QPushButton::timerEvent(event);
}

void CColorButton::enterEvent(QEnterEvent* event) {
    if (m_hCursor)
        setCursor(*m_hCursor);
    QPushButton::enterEvent(event);
}

void CColorButton::leaveEvent(QEvent* event) {
    // Where the platform reports the leave, the hover look ends at once.
    EndHover();
    QPushButton::leaveEvent(event);
}

void CColorButton::EndHover() {
    if (m_nTimerId) {
        killTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    if (m_bHover) {
        m_bHover = 0;
        update();
    }
}

void CColorButton::mousePressEvent(QMouseEvent* event) {
    QPushButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_bPressed = 1;
}

void CColorButton::mouseReleaseEvent(QMouseEvent* event) {
    // The base class emits clicked() from here, so slots connected directly still see m_bPressed
    // as 1; it is cleared only afterwards.
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        m_bPressed = 0;
}

void CColorButton::mouseDoubleClickEvent(QMouseEvent* event) {
    QPushButton::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        // The second press of a double click arrives as this event, and the release that follows
        // clears the flag again.
        m_bPressed = 1;
        emit doubleClicked();
    }
}

// Puts a CColorButton in the place of the control with this id, taking over its parent, id, object
// name, geometry and layout position. Returns null when there is no such control. The old widget
// is deleted, so pointers to it become invalid and its signal connections are gone; callers
// connect to the returned button, as CUserIcon::InitContents does.
CColorButton* ReplaceButton(QWidget* owner, int id, const QString& caption, const QFont& font,
                            uint32_t hotBkgnd) {
    QWidget* old = FindControl(owner, id);
    if (!old)
        return nullptr;
    QWidget* parent = old->parentWidget();
    auto* button = new CColorButton(parent);
    SetControlId(button, id);
    button->setObjectName(old->objectName());
    button->setGeometry(old->geometry());
    if (parent && parent->layout())
        delete parent->layout()->replaceWidget(old, button);
    delete old;
    button->setFont(font);
    button->setText(caption);
    button->SetColors(kStdText, kStdBkgnd, kStdHotText, hotBkgnd);
    button->SetButtonColors(kStdBorder, kStdFace);
    button->EnableButtonColors(0);
    // A child created after its parent was shown stays hidden until it is shown explicitly.
    button->show();
    return button;
}

} // namespace orv
