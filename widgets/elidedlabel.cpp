#include "widgets/elidedlabel.h"

#include <QEvent>

#include <algorithm>

namespace orv {

CElidedLabel::CElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void CElidedLabel::SetFullText(const QString& text) {
    m_strFull = text;
    Elide();
}

QSize CElidedLabel::minimumSizeHint() const {
    const QSize hint = QLabel::minimumSizeHint();
    return QSize(0, hint.height());
}

void CElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void CElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Elide();
}

void CElidedLabel::Elide() {
    // QLabel indents framed text by half an "x" unless told otherwise.
    const int indentation = indent() >= 0
                                ? indent()
                                : (frameWidth() > 0 ? fontMetrics().horizontalAdvance('x') / 2 : 0);
    const int room = contentsRect().width() - 2 * margin() - indentation;
    const QString shown = fontMetrics().elidedText(m_strFull, Qt::ElideRight, std::max(0, room));
    setText(shown);
    // The tooltip carries the whole name only when the label cannot.
    setToolTip(shown == m_strFull ? QString() : m_strFull);
}

} // namespace orv
